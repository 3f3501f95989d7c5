import { de } from "../words/de";
import { packEntries, type WordPack } from "../words/pack";

const ENTRIES: Record<keyof WordPack, [group: string, label?: string]> = {
  nights: ["Mengen", "Nächte"],
  persons: ["Mengen", "Personen"],
  roomsN: ["Mengen", "Zimmer"],
  roomCount: ["Mengen", "Anzahl mit Zimmerart"],
  onePrice: ["Preise", "Preis einer einzigen Nacht"],
  perNight: ["Preise", "Preis pro Nacht"],
  range: ["Preise", "Preisspanne"],
  subtotal: ["Preise", "Zwischensumme"],
  discount: ["Preise", "Nachlass"],
  tightAll: ["Knappe Nächte", "Alle Nächte knapp"],
  tightSome: ["Knappe Nächte", "Einige Nächte knapp"],
  beds: ["Betten"],
  bedsFixed: ["Betten", "Zimmer mit festen Betten"],
  bedsChoice: ["Betten", "Zimmer mit Betten nach Wunsch"],
  rooms: ["Zimmerarten"],
};

const FORMS: Record<string, string> = { one: "Einzahl", few: "2 bis 4", other: "Mehrzahl" };
const GERMAN = new Map(packEntries(de));

export interface WordEntry {
  path: string;
  label: string;
  builtIn: string;
}

/** The entries of a pack under German headings and labels. Beds and rooms go by their German word. */
export function labelledWords(pack: WordPack): [heading: string, entries: WordEntry[]][] {
  const groups = new Map(Object.values(ENTRIES).map(([group]) => [group, [] as WordEntry[]]));
  const hasPlurals = "one" in pack.nights;
  for (const [path, builtIn] of packEntries(pack)) {
    const steps = path.split(".");
    const [group, ownLabel] = ENTRIES[steps[0] as keyof WordPack];
    const name = ownLabel ?? GERMAN.get(path.replace(/\.(few|other)$/, ".one"));
    const form = hasPlurals && FORMS[steps.at(-1) ?? ""];
    groups.get(group)?.push({ path, builtIn, label: [name, form].filter(Boolean).join(", ") });
  }
  return [...groups];
}
