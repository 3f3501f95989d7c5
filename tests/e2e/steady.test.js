import assert from "node:assert/strict";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { sync } from "../../scripts/demo/sync.js";
import * as world from "./world.js";

/** BV_SYNCS=50 is the long run. */
const SYNCS = Number(process.env.BV_SYNCS ?? 8);

function sizeOf(file) {
  try {
    return statSync(file).size;
  } catch {
    return 0;
  }
}

/** What the program holds: its own memory, its open descriptors, its database on disk. */
function footprint(program) {
  const status = readFileSync(`/proc/${program.child.pid}/status`, "utf8");
  return {
    memory: Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) * 1024,
    descriptors: readdirSync(`/proc/${program.child.pid}/fd`).length,
    database: ["belvora.db", "belvora.db-wal"]
      .map((name) => sizeOf(join(program.data, name)))
      .reduce((sum, size) => sum + size),
  };
}

test("syncs in a row grow neither memory, descriptors nor the database", async (t) => {
  const { sandbox, program, nights } = await world.syncedReception(t);

  const seen = [];
  for (let round = 0; round < SYNCS; round++) {
    // Another market each time, read whole, so that every sync stores, prices and sends.
    sandbox.booking.switches({ price_factor: 1 + (round % 5) / 20 });
    await program.post("/api/collect-now", { from: nights[0], to: nights.at(-1) });
    await sync(program);
    seen.push(footprint(program));
  }
  console.log(seen.map((it, round) => JSON.stringify({ round, ...it })).join("\n"));

  // The first half settles caches and pools; the second may not go beyond it.
  const half = Math.ceil(SYNCS / 2);
  const most = (rounds, key) => Math.max(...rounds.map((it) => it[key]));
  const [settled, later] = [seen.slice(0, half), seen.slice(half)];
  const bounds = {
    descriptors: (before) => before + 2,
    memory: (before) => before * 1.1 + (8 << 20),
  };
  bounds.database = (before) => before * 1.1 + (256 << 10);
  for (const [key, bound] of Object.entries(bounds)) {
    assert.ok(most(later, key) <= bound(most(settled, key)), `${key} kept growing`);
  }
  await world.quit(program);
});
