import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { startSandbox } from "../../sandbox/index.js";
import { setUpHotels } from "../../scripts/demo/hotels.js";
import { Program, waitFor } from "../../scripts/demo/program.js";
import { sync } from "../../scripts/demo/sync.js";

export const NIGHTS = 10;

/** A sandbox, and computers of one client that use it. All of it ends with the test `t`. */
export async function startWorld(t) {
  const sandbox = await startSandbox();
  const root = mkdtempSync(join(tmpdir(), "bv-e2e-"));
  const programs = [];
  t.after(async () => {
    await Promise.all(programs.map((program) => program.stop("SIGKILL")));
    await sandbox.close();
    for (const program of t.passed ? [] : programs) console.log(program.log(), program.complaints);
    rmSync(root, { recursive: true, force: true, maxRetries: 20 });
  });

  /** `folder` holds the computer's data and configuration folders. */
  function computer(name, folder = join(root, name)) {
    const desktop = { DISPLAY: undefined, WAYLAND_DISPLAY: undefined };
    const env = { ...desktop, DBUS_SESSION_BUS_ADDRESS: "disabled:", COMPUTERNAME: name };
    programs.push(new Program({ binary: process.env.BV_BINARY, folder, sandbox, env }));
    return programs.at(-1).start();
  }
  return { sandbox, computer };
}

/** The reception's computer with both hotels, synced once, and the nights it prices. */
export async function syncedReception(t) {
  const { sandbox, computer } = await startWorld(t);
  const program = await computer("Rezeption");
  await setUpHotels(program, sandbox, NIGHTS);
  await sync(program);
  return { sandbox, program, nights: Object.keys(await targets(program, "uferblick")) };
}

/** Starts a killed program again once its browsers have ended, and checks its database. */
export async function startAgain(program) {
  await waitFor("the browsers to end", () => browsersOf(program).length === 0);
  await program.start();
  assert.equal(integrityOf(program), "ok");
}

/** Waits until Uferblick's double room costs at least `price` on `night`. */
export function waitForTarget(program, night, price) {
  return waitFor("the hand price to be the target", async () => {
    return (await targets(program, "uferblick"))[night] >= price;
  });
}

/** The program's target prices for the double room of `house`, by night. */
export async function targets(program, house) {
  const rows = await program.get(`/api/calendar?class=double&property=${house}&days=${NIGHTS}`);
  return Object.fromEntries(rows.slice(0, NIGHTS).map((row) => [row.date, row.target]));
}

/** What the hotel system charges two guests for it. */
export function charged(sandbox, house) {
  return sandbox.gastrix.state().accounts[house].prices.DZ[2];
}

export async function assertHotelSystemHasTheTargets(program, sandbox) {
  for (const house of ["lindenhof", "uferblick"]) {
    const wanted = Object.entries(await targets(program, house));
    const prices = charged(sandbox, house);
    assert.equal(wanted.length, NIGHTS);
    assert.deepEqual(
      wanted.map(([night]) => [night, prices[night]]),
      wanted,
    );
  }
}

/** Quits as a user would. A sanitizer's finding shows in the exit code. */
export async function quit(program) {
  await program.post("/api/window", { action: "quit" }).catch(() => {});
  assert.equal(await program.ended, 0, program.complaints);
}

/** The processes, browsers all, whose command line names the program's data folder. */
export function browsersOf(program) {
  return readdirSync("/proc").filter((id) => {
    try {
      return readFileSync(`/proc/${id}/cmdline`, "utf8").includes(`data-dir=${program.data}`);
    } catch {
      return false;
    }
  });
}

/** What SQLite's own check says of the program's database. */
export function integrityOf(program) {
  const file = join(program.data, "belvora.db");
  return execFileSync("sqlite3", [file, "PRAGMA integrity_check"], { encoding: "utf8" }).trim();
}
