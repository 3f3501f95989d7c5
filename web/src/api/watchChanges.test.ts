import { expect, test, vi } from "vitest";
import type { WaitAnswer } from "./status";
import { watchChanges } from "./watchChanges";

interface Answer {
  rev: number;
  live?: number;
  changed?: boolean;
  seq?: number;
  state?: string;
}

/** Runs the loop through `script`; returns what it did after each answer and when it asked. */
async function run(script: (Answer | "fails")[], boardLoads = true) {
  vi.useFakeTimers({ now: 0 });
  const reactions: string[][] = [];
  const waits: { at: number; rev: number; live: number }[] = [];
  const note = (what: string) => () => void reactions.at(-1)?.push(what);
  void watchChanges({
    async wait(rev, live) {
      const step = script[waits.push({ at: Date.now(), rev, live }) - 1];
      if (step === undefined) return new Promise(() => {});
      reactions.push([]);
      if (step === "fails") throw new Error("gone");
      const { seq = 1, state = "synced", changed = false, ...revisions } = step;
      return { ...revisions, changed, status: { settings: { seq, state } } } as WaitAnswer;
    },
    async loadBoard() {
      note("board")();
      return boardLoads;
    },
    holdSettingsSync: note("hold"),
    dataChanged: note("data"),
    settingsChanged: note("settings"),
  });
  await vi.runAllTimersAsync();
  return { reactions, waits };
}

test("each kind of change reloads only what it concerns", async () => {
  const { reactions, waits } = await run([
    { rev: 4, changed: true },
    { rev: 4 },
    { rev: 4, live: 1, changed: true },
    { rev: 4, live: 1, state: "sending" },
    { rev: 5, live: 1, changed: true, seq: 2 },
    { rev: 1, live: 1, seq: 2 },
  ]);
  expect(reactions).toEqual([
    ["data", "hold", "board"],
    [],
    ["board"],
    ["hold"],
    ["data", "hold", "settings", "board"],
    ["data", "board"],
  ]);
  expect(waits.slice(0, 4).map(({ rev, live }) => `${rev}/${live}`)).toEqual([
    "0/0",
    "4/0",
    "4/0",
    "4/1",
  ]);
});

test("failures double the pause up to 30 s, and a success starts over", async () => {
  const { waits } = await run([...Array<"fails">(7).fill("fails"), { rev: 0 }, "fails"]);
  const pauses = waits.slice(1).map(({ at }, index) => (at - waits[index]!.at) / 1000);
  expect(pauses).toEqual([1, 2, 4, 8, 16, 30, 30, 0, 1]);
});

test("a board that failed to load is asked for again without a change", async () => {
  const { reactions } = await run([{ rev: 0 }], false);
  expect(reactions).toEqual([["hold", "board"]]);
});
