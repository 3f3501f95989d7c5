import type { UnitCell } from "@/api/board";
import { toasts } from "@/components/toast";
import { fakeApi } from "@/testing/fakeApi";
import { beforeEach, expect, test, vi } from "vitest";
import { pendingEdits, saveHandPrices } from "./handPrices";
import { cellReader, resetEdits, typedEdits } from "./priceCells";

const SAVE = "POST /api/prices/manual";
const [FIRST, SECOND] = ["2026-07-03", "2026-07-04"];

function cells() {
  const read = cellReader(pendingEdits.get().flatMap(({ edits }) => edits));
  return [
    read(FIRST, "dz", { rule: 10_000, manual: null } as UnitCell),
    read(SECOND, "dz", { rule: 10_000, manual: 15_000 } as UnitCell),
  ];
}

function program(answer: () => unknown = () => ({ ok: true, action: "saved" })) {
  const sent: (number | null)[][] = [];
  fakeApi({
    [SAVE]: (body: { cells: { price: number | null }[] }) => {
      sent.push(body.cells.map(({ price }) => price));
      return answer();
    },
    "GET /api/board": () => ({}),
  });
  return sent;
}

const settled = () => vi.waitFor(() => expect(pendingEdits.get()).toEqual([]), 30_000);

beforeEach(() => toasts.set([]));

test("quick edits build on each other and arrive in order", async () => {
  const sent = program();
  saveHandPrices("haus", typedEdits(cells(), "+10"));
  saveHandPrices("haus", typedEdits(cells(), "+10"));
  await settled();
  expect(sent).toEqual([
    [11_000, 16_000],
    [12_000, 17_000],
  ]);
  expect(toasts.get().filter(({ action }) => action)).toHaveLength(1);
});

test("undo brings back the former hand price, or the rule where there was none", async () => {
  const sent = program();
  saveHandPrices("haus", typedEdits(cells(), "120"));
  await settled();
  toasts.get()[0]?.action?.run();
  await settled();
  expect(sent).toEqual([
    [12_000, 12_000],
    [null, 15_000],
  ]);
});

test("a refused edit is reported and leaves the cell as it was", async () => {
  const sent = program(() => Response.json({ error: "nein" }, { status: 409 }));
  saveHandPrices("haus", resetEdits(cells()));
  expect(cells()[1]?.manual).toBeNull();
  await settled();
  expect(sent).toEqual([[null]]);
  expect(cells()[1]?.manual).toBe(15_000);
  expect(toasts.get()).toMatchObject([{ kind: "error", description: "nein" }]);
});
