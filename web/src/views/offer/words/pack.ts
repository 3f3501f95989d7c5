import type { BedLayout, UnitKind } from "@/api/settings";

/** A wording per plural form; `other` stands in for every form that is not listed. */
export type Plural = Partial<Record<Intl.LDMLPluralRule, string>> & { other: string };

/** The phrases from which an offer's values are written in one language. Braces mark where figures go. */
export type WordPack = {
  nights: Plural;
  persons: Plural;
  roomsN: Plural;
  rooms: Record<UnitKind, Plural>;
  roomCount: string;
  onePrice: string;
  perNight: string;
  range: string;
  subtotal: string;
  discount: string;
  tightAll: string;
  tightSome: string;
  beds: Record<BedLayout, string>;
  bedsFixed: string;
  bedsChoice: string;
};

/** The user's own wordings by their entry's path, such as "rooms.double.one". */
export type WordOverrides = Record<string, string>;

type Words = string | { [key: string]: Words };

function mapWords(
  words: Words,
  path: string,
  change: (path: string, text: string) => string,
): Words {
  if (typeof words === "string") return change(path, words);
  return Object.fromEntries(
    Object.entries(words).map(([key, inner]) => [
      key,
      mapWords(inner, path ? `${path}.${key}` : key, change),
    ]),
  );
}

/** Every wording of the pack with its path, in the pack's order. */
export function packEntries(pack: WordPack): [path: string, text: string][] {
  const entries: [string, string][] = [];
  mapWords(pack, "", (path, text) => {
    entries.push([path, text]);
    return text;
  });
  return entries;
}

/** The pack with every override that is not blank in place of its own wording. */
export function withOverrides(pack: WordPack, overrides: WordOverrides = {}): WordPack {
  return mapWords(pack, "", (path, text) => overrides[path]?.trim() || text) as WordPack;
}

/** A phrase with its placeholders filled; one that `figures` does not name stays as it is. */
export function phrase(pattern: string, figures: Record<string, string | number>): string {
  return pattern.replace(/\{(\w+)\}/g, (token, name: string) =>
    Object.hasOwn(figures, name) ? String(figures[name]) : token,
  );
}
