import { expect, test } from "vitest";
import { priceScale, quantile } from "./scale";

test("an axis has round ticks around its data, also for a single price", () => {
  expect(priceScale([7_900, 15_200], 4).ticks).toEqual([
    6_000, 8_000, 10_000, 12_000, 14_000, 16_000,
  ]);
  expect(priceScale([9_900], 0).at(9_900)).toBe(0.5);
});

test("quantiles interpolate", () => {
  expect(quantile([100, 200, 400, 800], 0.5)).toBe(300);
  expect(quantile([], 0.5)).toBeUndefined();
});
