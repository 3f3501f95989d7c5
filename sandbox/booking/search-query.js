import { isNight } from "../frame/nights.js";

export const isDestination = (text) => /^-?\d{1,15}$/.test(text);

const isAbsentOr = (pattern) => (text) => text === null || pattern.test(text);
const isList = isAbsentOr(/^(\d+(,\d+)*)?$/);

const CHECKS = {
  dest: isDestination,
  night: isNight,
  guests: (text) => /^[123]$/.test(text),
  currency: (text) => text === "EUR" || text === "CHF",
  kinds: isList,
  areas: isList,
  offset: isAbsentOr(/^\d+$/),
};

const numbers = (text) => text?.split(",").filter(Boolean).map(Number) ?? null;

/** `{search}`, or `{error}` naming the parameter at fault. A filter that is absent is null. */
export function readSearch(query) {
  const bad = Object.keys(CHECKS).find((name) => !CHECKS[name](query.get(name)));
  if (bad) return { error: `${bad} is missing or not valid` };
  return {
    search: {
      dest: query.get("dest"),
      night: query.get("night"),
      guests: Number(query.get("guests")),
      currency: query.get("currency"),
      kinds: numbers(query.get("kinds")),
      areas: numbers(query.get("areas")),
      offset: Number(query.get("offset")),
    },
  };
}
