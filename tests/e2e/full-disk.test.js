import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { setUpHotels } from "../../scripts/demo/hotels.js";
import { waitFor } from "../../scripts/demo/program.js";
import { sync } from "../../scripts/demo/sync.js";
import * as world from "./world.js";

/** A file system of its own, so that filling it fills nothing else. */
function smallDisk(t, megabytes) {
  const folder = mkdtempSync(join(tmpdir(), "bv-disk-"));
  execFileSync("mount", ["-t", "tmpfs", "-o", `size=${megabytes}m,mode=0700`, "bv-disk", folder]);
  t.after(() => {
    execFileSync("umount", ["--lazy", folder]);
    rmSync(folder, { recursive: true, force: true });
  });
  return folder;
}

/** Writes into `file` until its disk has not a byte left. */
function fill(file) {
  const handle = openSync(file, "w");
  try {
    for (const size of [1 << 20, 1 << 12, 1]) {
      const chunk = Buffer.alloc(size);
      try {
        for (;;) writeSync(handle, chunk);
      } catch (error) {
        if (error.code !== "ENOSPC") throw error;
      }
    }
  } finally {
    closeSync(handle);
  }
}

/** Posts `/api/sync` and waits until neither the reading nor the transfer runs. */
async function syncOnFullDisk(program) {
  const busy = ({ market, hotel_running }) => market.reading || hotel_running;
  await program.post("/api/sync").catch(() => {});
  await waitFor(
    "the sync to begin",
    async () => busy(await program.get("/api/activity")),
    10,
  ).catch(() => {});
  await waitFor("the sync to end", async () => !busy(await program.get("/api/activity")));
}

const asRoot = process.getuid?.() === 0;

test(
  "a full disk costs nothing that was acknowledged, and the program catches up once there is room",
  { skip: !asRoot && "mounting a small disk needs root" },
  async (t) => {
    const { sandbox, computer } = await world.startWorld(t);
    const disk = smallDisk(t, 512);
    const program = await computer("Rezeption", disk);
    await setUpHotels(program, sandbox, world.NIGHTS);
    const filler = join(disk, "filler");
    fill(filler);
    await syncOnFullDisk(program);
    const { last_market } = await program.get("/api/activity");
    assert.equal(last_market.status, "failed");
    assert.match(last_market.error, /disk is full/);
    rmSync(filler);
    await sync(program);
    const nights = Object.keys(await world.targets(program, "uferblick"));

    fill(filler);
    // On a full disk a change may be refused; one that was answered with success must be kept.
    const acknowledged = {};
    await program
      .changeSettings(({ hotels }) => (hotels[1].rooms[1].count = 13))
      .then(() => (acknowledged.rooms = 13))
      .catch(() => {});
    const cells = [{ date: nights[2], room: "dz", price: 11300 }];
    await program
      .post("/api/prices/manual", { house: "uferblick", cells })
      .then(() => (acknowledged.price = 11300))
      .catch(() => {});
    sandbox.booking.switches({ price_factor: 1.1 });
    await program.post("/api/collect-now", { from: nights[0], to: nights.at(-1) }).catch(() => {});
    await syncOnFullDisk(program);
    assert.ok(program.running, program.complaints);
    await program.get("/api/status");

    rmSync(filler);
    assert.equal(await program.stop("SIGKILL"), "SIGKILL");
    await world.startAgain(program);
    const { hotels } = await program.get("/api/config");
    assert.equal(hotels[1].rooms[1].count, acknowledged.rooms ?? 12);
    if (acknowledged.price) await world.waitForTarget(program, nights[2], acknowledged.price);
    await sync(program);
    await world.assertHotelSystemHasTheTargets(program, sandbox);
    await world.quit(program);
  },
);
