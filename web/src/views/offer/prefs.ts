import type { StoredPrefs } from "@/api/offer";
import { EXTRA_KINDS, type Extra } from "./figures";
import type { OwnVariable } from "./template/ownVariables";
import type { WordOverrides } from "./words/pack";

export interface HousePrefs {
  variables: OwnVariable[];
  extras: Extra[];
}

/** The offer preferences: what belongs to a house by its key, and own wordings by language code. */
export type OfferPrefs = {
  houses: Record<string, HousePrefs>;
  words: Record<string, WordOverrides>;
};

const NEW_HOUSE: HousePrefs = {
  variables: [],
  extras: [{ label: "Frühstück", kind: "personNight", amount: 1500, on: false }],
};

export const housePrefs = (prefs: OfferPrefs, key: string) => prefs.houses[key] ?? NEW_HOUSE;

const asObject = (value: unknown) =>
  typeof value === "object" && value !== null ? (value as StoredPrefs) : {};
const asObjects = (value: unknown) => (Array.isArray(value) ? value.map(asObject) : []);
const asText = (value: unknown) => (typeof value === "string" ? value : "");

function asRecord<T>(value: unknown, read: (member: unknown) => T): Record<string, T> {
  return Object.fromEntries(
    Object.entries(asObject(value)).map(([key, member]) => [key, read(member)]),
  );
}

function readExtra({ label, kind, amount, on }: StoredPrefs): Extra {
  return {
    label: asText(label),
    kind: Object.hasOwn(EXTRA_KINDS, asText(kind)) ? (kind as Extra["kind"]) : "roomNight",
    amount: typeof amount === "number" ? amount : 0,
    on: on === true,
  };
}

function readHouse(stored: unknown): HousePrefs {
  const { variables, extras } = asObject(stored);
  return {
    variables: asObjects(variables).map(({ name, value }) => ({
      name: asText(name),
      value: asText(value),
    })),
    extras: asObjects(extras).map(readExtra),
  };
}

/** Reads any object: the program stores whatever it is given, also by another version of the interface. */
export function readPrefs(stored: StoredPrefs): OfferPrefs {
  return {
    ...stored,
    houses: asRecord(stored.houses, readHouse),
    words: asRecord(stored.words, (overrides) => asRecord(overrides, asText)),
  };
}
