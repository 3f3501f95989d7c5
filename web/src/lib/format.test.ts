import { expect, test } from "vitest";
import { age, euros, signedEuros } from "./format";

const plain = (text: string) => text.replaceAll("\u00a0", "_");

test.each([
  [59 / 60, "gerade eben"],
  [1.5, "vor 2_Min"],
  [59.4, "vor 59_Min"],
  [59.6, "vor 1_Std"],
  [23 * 60 + 59, "vor 23_Std"],
  [71 * 60, "vor 2_Tagen"],
])("%d minutes ago is %s", (minutes, text) => {
  const read = "2026-07-03T12:00:00Z";
  expect(plain(age(read, Date.parse(read) + minutes * 60_000))).toBe(text);
});

test("amounts show cents only when they have some", () => {
  const texts = [euros(123_400), euros(11_950), euros(null), signedEuros(-500)];
  expect(texts.map(plain)).toEqual(["1.234_€", "119,50_€", "–", "−5_€"]);
});
