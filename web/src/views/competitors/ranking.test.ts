import type { Competitor } from "@/api/market";
import { expect, test } from "vitest";
import { ranking, type OwnOffer } from "./ranking";

const rival = (name: string, price: number, marks: Partial<Competitor> = {}) =>
  ({ name, price, counted: true, comparable: true, plausible: true, ...marks }) as Competitor;

test("only prices that count take a place, and a tie goes to the own house", () => {
  const rows = ranking(
    [
      rival("voll", 0, { counted: false }),
      rival("Ausreißer", 20, { plausible: false }),
      rival("Hostel", 40, { comparable: false }),
      rival("A", 90),
      rival("B", 100),
      rival("C", 110),
    ],
    [{ name: "eigen", price: 100 } as OwnOffer],
  );
  expect(
    rows.map((row) => `${row.place ?? "-"} ${("own" in row ? row.own : row.rival).name}`),
  ).toEqual(["- Ausreißer", "- Hostel", "1 A", "2 eigen", "2 B", "3 C", "- voll"]);
});
