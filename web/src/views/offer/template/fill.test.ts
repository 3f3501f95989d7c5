import { expect, test } from "vitest";
import type { Channel } from "./channel";
import { fillTemplate, type Facts } from "./fill";
import { nameProblem } from "./ownVariables";

const FACTS = {
  values: { guest: "Frau {Hotel}", hotel: "Alpenhof", pricePerNight: "90 €", discount: " " },
  flags: { guest: true, extras: false, lastMinute: true, longStay: true },
} as Facts;
const OWN = [
  { name: "Straße", value: "Am Ring 1" },
  { name: "Fax", value: " " },
];

const fill = (body: string, channel: Channel = "whatsapp") =>
  fillTemplate(body, FACTS, OWN, channel);

test.each([
  ["{Preis pro Nacht} {preis_pro_nacht} { price per night }", "90 € 90 € 90 €"],
  ["{STRASSE}", "Am Ring 1"],
  ["{Gast}", "Frau {Hotel}"],
  ["{{Gast}} {}", "{Gast} {}"],
  ["{wenn Gast}a{sonst}b{ende}{if extras}c{else}d{end}", "ad"],
  ["{wenn nicht Zusätze}a{ende}{if not last minute}b{end}", "a"],
  [
    "{wenn langer Aufenthalt}a{ende}{wenn Hotel}b{ende}{wenn Straße}c{ende}{wenn Fax}d{ende}",
    "abc",
  ],
  ["{wenn Zusätze}{{{wenn Gast}a{sonst}b{ende}{Nichts}{sonst}c{ende}", "c"],
  ["\na \t\n\n{Fax}\n\nb\n", "a\n\nb"],
])("%j gives %j", (body, text) => {
  expect(fill(body)).toEqual({ text, unknown: [], unbalanced: false });
});

test("unknown names are reported once, stay in the text and count as false", () => {
  expect(fill("{Wer} {Wer} {wenn} {wenn Was}x{ende}{wenn nicht Was}y{ende}")).toEqual({
    text: "{Wer} {Wer} {wenn} y",
    unknown: ["{Wer}", "{wenn}", "{wenn Was}", "{wenn nicht Was}"],
    unbalanced: false,
  });
});

test.each(["a{sonst}", "a{ende}", "{wenn Gast}a", "{wenn Gast}a{sonst}b{sonst}c{ende}"])(
  "%j is unbalanced",
  (body) => {
    expect(fill(body)).toMatchObject({ text: "a", unbalanced: true });
  },
);

test.each<[Channel, string]>([
  ["whatsapp", "☀️ *Gesamt* (_netto_) a_b_c\n• 2 × 9\u00a0€ – „gut“ …"],
  ["email", "☀️ Gesamt (netto) a_b_c\n• 2 × 9\u00a0€ – „gut“ …"],
  ["sms", 'Gesamt (netto) a_b_c\n- 2 x 9 € - "gut" ...'],
])("%s carries %j", (channel, text) => {
  expect(fill("☀️ *Gesamt* (_netto_) a_b_c\n• 2 × 9\u00a0€ – „gut“ …", channel).text).toBe(text);
});

test.each([
  ["Telefon", null],
  [" ", "Ein Name fehlt."],
  ["x".repeat(41), "Höchstens 40 Zeichen."],
  ["a{b", "Ohne geschweifte Klammern und ohne Zeilenumbruch."],
  ["._-", "Ein Name braucht Buchstaben oder Ziffern."],
  ["room_count", "{room_count} füllt das Programm schon selbst."],
  ["Email", "„Email“ ist schon ein Wort der Bedingungen."],
  ["sonst", "„sonst“ ist schon ein Wort der Bedingungen."],
  ["strasse", "Diesen Namen gibt es zweimal."],
])("an own variable named %j: %s", (name, problem) => {
  const variable = { name, value: "" };
  expect(nameProblem(variable, [...OWN, variable])).toBe(problem);
});
