import { expect, test } from "vitest";
import { priceFromInput } from "./priceInput";

test.each<[string, number | null, number | null]>([
  ["120", null, 12_000],
  [" 1 20 € ", 5_000, 12_000],
  ["119,50", null, 12_000],
  ["119.49", null, 11_900],
  ["+10%", 11_500, 12_700],
  ["-2,5 %", 20_000, 19_500],
  ["-15", 10_000, 8_500],
  ["+0,5", 10_000, 10_100],
  ["9,50", null, 1_000],
  ["2000", null, 200_000],
  ["9", null, null],
  ["2001", null, null],
  ["-95", 10_000, null],
  ["+10", null, null],
  ["10%", 10_000, null],
  ["1.200", null, null],
  ["1e2", null, null],
  ["", 10_000, null],
])("%j on %j gives %j", (input, current, price) => {
  expect(priceFromInput(input, current)).toBe(price);
});
