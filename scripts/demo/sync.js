import { isDeepStrictEqual } from "node:util";

import { waitFor } from "./program.js";

/**
 * Reads the market and transfers the prices, and gives the activity once both have ended.
 * `onProgress` is told the activity meanwhile.
 */
export async function sync(program, onProgress = () => {}) {
  const outcome = (activity) => [activity.last_hotel, activity.hotel_error];
  const before = outcome(await program.get("/api/activity"));
  await program.post("/api/sync");
  return waitFor("the sync to end", async () => {
    const activity = await program.get("/api/activity");
    onProgress(activity);
    const idle = !activity.market.reading && !activity.hotel_running;
    return idle && !isDeepStrictEqual(outcome(activity), before) && activity;
  });
}
