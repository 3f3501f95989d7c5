import { expect, test } from "vitest";
import { entriesOf } from "./entries";

test("consecutive nights of one event become one entry, also beside another event", () => {
  const day = (date: number, label: string, impact = 1.2) => ({
    date: `2027-03-0${date}`,
    label,
    impact,
    kind: "own",
  });
  const entries = entriesOf([
    day(1, "Messe"),
    day(2, "Ball"),
    day(2, "Messe"),
    day(3, "Messe", 1.5),
    day(5, "Messe"),
  ]);
  expect(
    entries.map(({ label, from, to }) => `${label} ${from.slice(-1)}-${to.slice(-1)}`),
  ).toEqual(["Messe 1-2", "Ball 2-2", "Messe 3-3", "Messe 5-5"]);
});
