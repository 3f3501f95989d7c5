import assert from "node:assert/strict";
import { test } from "node:test";
import { isDeepStrictEqual } from "node:util";

import { setUpHotels } from "../../scripts/demo/hotels.js";
import { waitFor } from "../../scripts/demo/program.js";
import { sync } from "../../scripts/demo/sync.js";
import * as world from "./world.js";

const { NIGHTS, charged, targets } = world;

test("from the first start to prices in the hotel system, on two computers", async (t) => {
  const { sandbox, computer } = await world.startWorld(t);
  const reception = await computer("Rezeption");

  await setUpHotels(reception, sandbox, NIGHTS);
  assert.deepEqual((await sync(reception)).last_hotel.failed, []);
  await world.assertHotelSystemHasTheTargets(reception, sandbox);
  const nights = await reception.get("/api/calendar");
  assert.ok(nights.some((night) => night.sold_out_ratio > 0));
  const { searches } = sandbox.booking.state();
  const [, tomorrow, dayAfter] = Object.keys(await targets(reception, "uferblick"));

  await reception.changeSettings(({ hotels }) => {
    hotels[1].strategy.sql =
      "-- @step off\n-- @unique off\nSELECT date, room, 123 AS price FROM night";
  });
  await sync(reception);
  assert.equal(charged(sandbox, "uferblick")[tomorrow], 12300);

  const cells = [{ date: dayAfter, room: "dz", price: 17700 }];
  await reception.post("/api/prices/manual", { house: "uferblick", cells });
  await waitFor("the hand price", () => charged(sandbox, "uferblick")[dayAfter] === 17700);

  await world.quit(reception);
  await reception.start();
  await sync(reception);
  assert.equal(charged(sandbox, "uferblick")[dayAfter], 17700);

  const office = await computer("Buero");
  await waitFor("the settings", async () => (await office.get("/api/config")).hotels.length === 2);
  assert.equal((await office.get("/api/config")).hotels[0].pms.password_set, false);
  const wanted = await targets(reception, "uferblick");
  // Refused while the office is taking the kept reads of its own accord, which does as well.
  await office.post("/api/sync").catch(() => {});
  await waitFor("the same prices without a search of its own", async () =>
    isDeepStrictEqual(await targets(office, "uferblick"), wanted),
  );
  assert.equal(sandbox.booking.state().searches, searches);

  for (const program of [office, reception]) {
    await world.quit(program);
    assert.doesNotMatch(program.log(), new RegExp(`linde-1904|sandbox-client|${program.token}`));
  }
});
