import assert from "node:assert/strict";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { setUpHotels } from "../../scripts/demo/hotels.js";
import { waitFor } from "../../scripts/demo/program.js";
import { sync } from "../../scripts/demo/sync.js";
import * as world from "./world.js";

/** BV_KILLS=50 is the long run. */
const KILLS = Number(process.env.BV_KILLS ?? 3);
const LONGEST_LIFE_MS = 5000;

/** Numbers from 0 to 1, the same on every run. */
function dice(seed) {
  return () => (seed = (seed * 48271) % 0x7fffffff) / 0x7fffffff;
}

test("a program killed at any moment keeps what it acknowledged, and catches up", async (t) => {
  const { sandbox, program, nights } = await world.syncedReception(t);
  const roll = dice(20261226);
  const acknowledged = { rooms: 12, price: undefined };

  /** Reads a changed market anew, while settings are saved and prices are set and sent. */
  async function keepBusy(round) {
    sandbox.booking.switches({ price_factor: 1 + (round % 5) / 20 });
    program.post("/api/collect-now", { from: nights[1], to: nights.at(-1) }).catch(() => {});
    for (;;) {
      const rooms = acknowledged.rooms + 1;
      await program.changeSettings(({ hotels }) => (hotels[1].rooms[1].count = rooms));
      acknowledged.rooms = rooms;
      const price = 10000 + rooms * 100;
      const cells = [{ date: nights[2], room: "dz", price }];
      await program.post("/api/prices/manual", { house: "uferblick", cells });
      acknowledged.price = price;
      await sleep(400);
    }
  }

  for (let round = 0; round < KILLS; round++) {
    const busy = keepBusy(round).catch(() => {});
    await sleep(roll() * LONGEST_LIFE_MS);
    assert.equal(await program.stop("SIGKILL"), "SIGKILL");
    await busy;
    await world.startAgain(program);
    // Both only ever rise, and a change that was not acknowledged may have been kept.
    const { hotels } = await program.get("/api/config");
    assert.ok(hotels[1].rooms[1].count >= acknowledged.rooms);
    if (acknowledged.price) await world.waitForTarget(program, nights[2], acknowledged.price);
  }
  await sync(program);
  await world.assertHotelSystemHasTheTargets(program, sandbox);
  await world.quit(program);
});

test("the program outlasts its outside world and its browser", async (t) => {
  const { sandbox, computer } = await world.startWorld(t);
  const standIns = [sandbox.booking, sandbox.gastrix, sandbox.holidays, sandbox.platform];
  const program = await computer("Rezeption");
  await setUpHotels(program, sandbox, world.NIGHTS);

  for (const standIn of standIns) standIn.switches({ faults: [{ effect: "drop" }] });
  assert.deepEqual((await sync(program)).last_hotel?.written ?? [], []);
  for (const standIn of standIns) standIn.reset();

  sandbox.booking.switches({ faults: [{ effect: "hang", path: "/api/search" }] });
  const interrupted = sync(program);
  await waitFor("a search", () => sandbox.booking.state().requests.some(({ fault }) => fault));
  sandbox.booking.reset();
  for (const id of world.browsersOf(program)) {
    try {
      process.kill(Number(id), "SIGKILL");
    } catch {
      // It ended with its parent.
    }
  }
  await interrupted;

  await sync(program);
  await world.assertHotelSystemHasTheTargets(program, sandbox);
  await world.quit(program);
});
