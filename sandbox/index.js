import { StandIn } from "./frame/stand-in.js";

export const STAND_IN_NAMES = ["booking", "gastrix", "holidays", "platform"];

/** Starts the named stand-ins on loopback. Gives each `StandIn` under its name, and `close()`. */
export async function startSandbox(names = STAND_IN_NAMES) {
  const standIns = {};
  for (const name of new Set(names)) {
    const { default: Service } = await import(`./${name}/service.js`);
    standIns[name] = await StandIn.start(Service);
  }
  const close = () => Promise.all(Object.values(standIns).map((standIn) => standIn.close()));
  return { ...standIns, close };
}
