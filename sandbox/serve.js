// Starts the stand-ins named on the command line, prints their addresses as one line of JSON and
// serves until standard input closes, so that they never outlive whoever started them.

import { startSandbox, STAND_IN_NAMES } from "./index.js";

const names = process.argv.slice(2);
if (names.length === 0 || !names.every((name) => STAND_IN_NAMES.includes(name))) {
  console.error(`usage: node sandbox/serve.js [${STAND_IN_NAMES.join("] [")}]`);
  process.exit(2);
}

const sandbox = await startSandbox(names);
console.log(JSON.stringify(Object.fromEntries(names.map((name) => [name, sandbox[name].urls]))));
process.stdin.on("end", () => process.exit(0)).resume();
