import { expect, test } from "vitest";
import { activityPaceMs, type Activity } from "./sync";

test.each([
  { reading: false, hotel_running: false, hidden: false, pace: 6_000 },
  { reading: true, hotel_running: false, hidden: false, pace: 1_000 },
  { reading: false, hotel_running: true, hidden: true, pace: 5_000 },
  { reading: false, hotel_running: false, hidden: true, pace: 30_000 },
])("the activity poll keeps its pace: %j", ({ reading, hotel_running, hidden, pace }) => {
  expect(activityPaceMs({ market: { reading }, hotel_running } as Activity, hidden)).toBe(pace);
});
