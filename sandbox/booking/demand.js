import { dayNumber, weekday } from "../frame/nights.js";
import { Dice } from "./dice.js";

const FROM_SUNDAY = [0.88, 0.95, 1, 1, 1.02, 1.16, 1.22];
const FROM_JANUARY = [0.86, 0.88, 0.95, 1.03, 1.09, 1.1, 1.02, 1.02, 1.11, 1.05, 0.97, 1.1];
const EVENT_NIGHTS = 3;

/** New Year's Eve, and a congress or a festival of some nights about once a month. */
function eventDemand(seed, night) {
  if (night.endsWith("-12-31")) return 1.7;
  const dice = new Dice(seed, Math.floor(dayNumber(night) / EVENT_NIGHTS));
  return dice.chance(0.09) ? dice.between(1.2, 1.5) : 1;
}

/** How sought after a night is; 1 is an ordinary one. */
export function demandOf(seed, night) {
  const season = FROM_JANUARY[Number(night.slice(5, 7)) - 1];
  return FROM_SUNDAY[weekday(night)] * season * eventDemand(seed, night);
}
