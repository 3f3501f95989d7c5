import { expect, test } from "vitest";
import { MONEY, numberText, parseNumber, type NumberFormat } from "./numberText";

test.each<[string, NumberFormat, number]>([
  ["19,99", MONEY, 1999],
  ["1 200.5", MONEY, 120050],
  ["−15", {}, -15],
  ["35", { scale: 0.01 }, 0.35],
  ["", { optional: true }, 0],
  ["", {}, NaN],
  ["2,5", {}, NaN],
  ["1.200", MONEY, NaN],
  ["1e3", {}, NaN],
])("%j with %j reads as %d", (text, format, value) => {
  expect(parseNumber(text, format)).toBe(value);
});

test.each<[number, NumberFormat, string]>([
  [7950, MONEY, "79,50"],
  [7900, MONEY, "79"],
  [0.07, { scale: 0.01 }, "7"],
  [0, { optional: true }, ""],
])("%d with %j is shown as %j", (value, format, text) => {
  expect(numberText(value, format)).toBe(text);
});
