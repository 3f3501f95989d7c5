import type { UpdateStatus } from "@/api/update";
import { expect, test } from "vitest";
import { longFailingSince, updatePaceMs } from "./updateState";

const status = (change: Partial<UpdateStatus>): UpdateStatus => ({
  phase: "current",
  current: "1.0",
  notes: [],
  ...change,
});

test.each([
  ["downloading", true, 500],
  ["available", false, 20_000],
  ["failed", true, 120_000],
] as const)("in phase %s (hidden: %s) the poll comes every %d ms", (phase, hidden, pace) => {
  expect(updatePaceMs(status({ phase }), hidden)).toBe(pace);
});

test("failing checks are mentioned only after a day", () => {
  const failing = status({ error: "offline", failing_since_ms: 5 });
  expect(longFailingSince(failing, 86_400_005)).toBeNull();
  expect(longFailingSince(failing, 86_400_006)).toBe(5);
});
