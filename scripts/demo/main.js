// `make demo`: the program with two invented hotels, against the sandbox.
import { rmSync } from "node:fs";
import { fileURLToPath } from "node:url";

import { startSandbox } from "../../sandbox/index.js";
import { setUpHotels } from "./hotels.js";
import { Program } from "./program.js";
import { sync } from "./sync.js";

const inBuild = (path) => fileURLToPath(new URL(`../../build/${path}`, import.meta.url));
const [binary = inBuild("release/belvora"), folder = inBuild("demo")] = process.argv.slice(2);

let lastSaid;
function say(line) {
  if (line !== lastSaid) console.log((lastSaid = line));
}

function sayProgress({ market, hotel_running }) {
  if (hotel_running) say("Writing the prices into the hotel system …");
  else if (market.reading && market.planned > 0) {
    say(`Reading the market … ${Math.floor((10 * market.done) / market.planned) * 10} %`);
  }
}

// The sandbox forgets everything when it ends, so the program begins anew too.
rmSync(folder, { recursive: true, force: true });
const sandbox = await startSandbox();
const program = new Program({ binary, folder, sandbox });
let interrupted = false;
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.on(signal, () => {
    interrupted = true;
    program.stop();
  });
}

try {
  await program.start();
  say("Setting up Hotel Lindenhof and Hotel Uferblick …");
  await setUpHotels(program, sandbox);
  const { last_hotel: report, hotel_error: error } = await sync(program, sayProgress);
  if (error || report.written.length === 0) throw new Error(error ?? report.notes.join("\n"));
  say(`${report.written.length} prices are in the hotel system's stand-in: ${sandbox.gastrix.url}`);
  say(`Belvora is running: ${program.address}`);
  await program.ended;
} catch (error) {
  if (!interrupted) {
    console.error(`${error.message}\nThe log is in ${program.data}/logs.`);
    process.exitCode = 1;
  }
} finally {
  await program.stop();
  await sandbox.close();
}
