import { expect, test } from "vitest";
import { addDays, daysBetween, isWeekendNight } from "./dates";

test("nights are counted across the change of the clocks", () => {
  expect(addDays("2026-03-28", 4)).toBe("2026-04-01");
  expect(daysBetween("2026-10-24", "2026-10-26")).toBe(2);
  expect(["2026-07-02", "2026-07-03", "2026-07-04", "2026-07-05"].map(isWeekendNight)).toEqual([
    false,
    true,
    true,
    false,
  ]);
});
