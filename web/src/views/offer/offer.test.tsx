import { addDays } from "@/lib/dates";
import { render, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { BUILT_IN_TEMPLATES } from "./builtin";
import { StayWarnings } from "./compose/StayWarnings";
import { offerFacts } from "./facts";
import { computeFigures, type Extra, type Room, type RoomLine, type Stay } from "./figures";
import { fillTemplate } from "./template/fill";
import { de } from "./words/de";
import { LANGUAGES } from "./words/languages";
import { packEntries, type WordOverrides } from "./words/pack";
import { createWording } from "./words/wording";

const THURSDAY = "2027-07-01";

/** A line whose room costs `euros` on the nights from Thursday on; null is a night without a price. */
function line(
  euros: (number | null)[],
  room: Partial<Room> = {},
  rest: Partial<RoomLine> = {},
): RoomLine {
  const targets = new Map(
    euros.flatMap((price, at) =>
      price === null ? [] : [[addDays(THURSDAY, at), Math.round(price * 100)] as const],
    ),
  );
  return {
    room: {
      id: "double",
      kind: "double",
      ownName: null,
      guests: 2,
      beds: [],
      targets,
      soldOut: new Set(),
      ...room,
    },
    count: 1,
    guests: 2,
    bed: null,
    ...rest,
  };
}

function figuresOf(nights: number, lines: RoomLine[], rest: Partial<Stay> = {}) {
  return computeFigures({
    arrival: THURSDAY,
    departure: addDays(THURSDAY, nights),
    lines,
    persons: 0,
    discountPercent: 0,
    extras: [],
    ...rest,
  });
}

function factsOf(figures: ReturnType<typeof figuresOf>, lang = "de-DE", overrides?: WordOverrides) {
  const city = { name: "Wien", label: "Vienna, Austria" };
  const occasion = {
    guest: " Anna ",
    hotel: "Alpenhof",
    city,
    channel: "email",
    today: "2027-06-30",
  } as const;
  return offerFacts(figures, occasion, createWording(lang, "EUR", overrides));
}

const plain = (text: string) => text.replace(/\p{Space_Separator}/gu, " ");
const extra = (kind: Extra["kind"], amount: number): Extra => ({
  label: "Extra",
  kind,
  amount,
  on: true,
});

describe("figures", () => {
  test.each([
    [123.45, 10, 1200],
    [100, 95, 9000],
    [100, -5, 0],
    [100, NaN, 0],
  ])("of %d euros, %d percent take off %d cents", (price, discountPercent, discount) => {
    expect(figuresOf(1, [line([price])], { discountPercent }).discount).toBe(discount);
  });

  test.each<[Extra["kind"], number, string]>([
    ["percent", 325, "• Extra (3,25 %): 17,55 €"],
    ["stay", 1050, "• Extra: 10,50 €"],
    ["night", 1000, "• Extra (3 Nächte × 10 €): 30 €"],
    ["person", 1000, "• Extra (5 Personen × 10 €): 50 €"],
    ["personNight", 1000, "• Extra (5 Personen × 3 Nächte × 10 €): 150 €"],
    ["roomNight", 1000, "• Extra (2 Zimmer × 3 Nächte × 10 €): 60 €"],
  ])("an extra by %s", (kind, amount, text) => {
    const ignored = [
      { ...extra(kind, amount), on: false },
      { ...extra(kind, amount), label: " " },
      extra(kind, 0),
    ];
    const figures = figuresOf(3, [line([100, 100, 100], {}, { count: 2 })], {
      persons: 5,
      discountPercent: 10,
      extras: [extra(kind, amount), ...ignored],
    });
    expect(plain(factsOf(figures).values.extras)).toBe(text);
    expect(figures.total).toBe(54_000 + figures.extras[0]!.cost);
  });

  test("a stay has at least one night, and lines without rooms do not count", () => {
    const figures = figuresOf(-2, [line([80], {}, { count: 2 }), line([null], {}, { count: 0 })]);
    expect(figures).toMatchObject({
      nights: 1,
      departure: "2027-07-02",
      persons: 4,
      total: 16_000,
    });
    expect(figures.lines).toHaveLength(1);
  });

  test("nights without a price are named, since the total leaves them out", () => {
    const figures = figuresOf(5, [
      line([100, null, 100]),
      line([50, 50, 50, 50, 50], { kind: "single" }),
    ]);
    render(<StayWarnings figures={figures} />);
    expect(figures.total).toBe(45_000);
    expect(screen.getByRole("alert").textContent).toContain("zu niedrig");
    expect(screen.getByRole("listitem").textContent).toBe(
      "Doppelzimmer: Fr., 02.07.; So., 04.07. bis Mo., 05.07.",
    );
  });
});

describe("values", () => {
  const rising = Array.from({ length: 15 }, (_, at) => 80 + at);

  test.each<[number, RoomLine[], string, string]>([
    [1, [line([90])], "90 € für die Nacht", "90 €"],
    [2, [line([90, 90])], "90 € pro Nacht × 2 Nächte", "90 €"],
    [2, [line([90, 99.5])], "• Do., 1. Juli: 90 €\n• Fr., 2. Juli: 99,50 €", "90 € bis 99,50 €"],
    [15, [line(rising)], "80 € bis 94 € pro Nacht", "80 € bis 94 €"],
    [
      1,
      [line([90], {}, { count: 2 }), line([60], { kind: "single" })],
      "2 × Doppelzimmer:\n90 € für die Nacht\nzusammen 180 €\n\n1 × Einzelzimmer:\n60 € für die Nacht",
      "240 €",
    ],
    [1, [line([])], "", ""],
  ])("prices of %d nights, case %#", (nights, lines, prices, perNight) => {
    const { values } = factsOf(figuresOf(nights, lines));
    expect([plain(values.prices), plain(values.pricePerNight)]).toEqual([prices, perNight]);
  });

  const suite = { kind: "suite", ownName: "Turmsuite" } as const;

  test.each<[string, RoomLine[], string]>([
    [
      "de-AT",
      [line([], { beds: ["double", "twin"] })],
      "Doppelzimmer (Doppelbett oder zwei Einzelbetten, nach Wunsch)",
    ],
    [
      "de-AT",
      [line([], { beds: ["double", "twin"] }, { bed: "twin" })],
      "Doppelzimmer (zwei Einzelbetten)",
    ],
    [
      "de-CH",
      [line([], suite), line([], { kind: "twin", beds: ["twin"] })],
      "1 Turmsuite und 1 Zweibettzimmer",
    ],
    ["en-GB", [line([], suite)], "Suite"],
    [
      "pl",
      [line([], {}, { count: 2 }), line([], { kind: "tent" }, { count: 5 })],
      "2 pokoje dwuosobowe i 5 namiotów",
    ],
    ["sv", [line([], {}, { count: 2 })], "2 double rooms"],
    ["fr-FR-FR", [line([])], "Chambre double"],
  ])("rooms in %s, case %#", (lang, lines, rooms) => {
    expect(plain(factsOf(figuresOf(1, lines), lang).values.rooms)).toBe(rooms);
  });

  test("dates, town, scarcity and flags follow the stay and the language", () => {
    const lines = [line([90, 90], { soldOut: new Set(["2027-07-02"]) })];
    const { values, flags } = factsOf(figuresOf(2, lines), "en-GB", {
      tightSome: "{nights} tight",
      "nights.other": " ",
    });
    expect(values).toMatchObject({
      guest: "Anna",
      city: "Vienna",
      nights: "2 nights",
      limited: "1 night tight",
    });
    expect(values.validUntil).toMatch(/^Sat,? 3 Jul 2027$/);
    const raised = Object.entries(flags)
      .filter(([, holds]) => holds)
      .map(([flag]) => flag);
    expect(raised).toEqual(["guest", "limited", "severalNights", "weekend", "lastMinute", "email"]);
  });
});

describe("what is built in", () => {
  test("all 27 templates are well-formed and name the rooms and the total", () => {
    expect(new Set(BUILT_IN_TEMPLATES.map(({ id }) => id)).size).toBe(27);
    const figures = figuresOf(2, [line([90, 95])], {
      discountPercent: 5,
      extras: [extra("stay", 700)],
    });
    for (const { id, lang, body } of BUILT_IN_TEMPLATES) {
      const { values, flags } = factsOf(figures, lang);
      for (const holds of [true, false]) {
        const forced = Object.fromEntries(
          Object.keys(flags).map((flag) => [flag, holds]),
        ) as typeof flags;
        const message = fillTemplate(body, { values, flags: forced }, [], "email");
        expect(message, id).toMatchObject({ unknown: [], unbalanced: false });
        expect(message.text, id).toContain(values.total);
        expect(message.text, id).toContain(values.rooms);
        expect(message.text, id).not.toMatch(/[{}*]/);
      }
    }
  });

  test.each(LANGUAGES)("$name has the placeholders of the German pack", ({ pack }) => {
    const placeholders = (text = "") => text.match(/\{\w+\}/g)?.sort();
    const german = new Map(packEntries(de));
    for (const [path, text] of packEntries(pack)) {
      expect(placeholders(text), path).toEqual(
        placeholders(german.get(path.replace(/few$/, "other"))),
      );
    }
  });
});
