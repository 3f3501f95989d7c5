import { expect, test } from "vitest";
import { intervalOptions } from "./intervals";

test("an unusual stored interval joins the choices in its place", () => {
  const labels = intervalOptions(90).map(({ label }) => label);
  expect(labels.slice(5, 9)).toEqual([
    "alle 30 Minuten",
    "stündlich",
    "alle 90 Minuten",
    "alle 2 Stunden",
  ]);
  expect([labels[0], labels.at(-1)]).toEqual(["jede Minute", "täglich"]);
  expect(intervalOptions(60)).toHaveLength(labels.length - 1);
});
