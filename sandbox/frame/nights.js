// Nights are texts "YYYY-MM-DD".

const DAY_MS = 86_400_000;

/** Days since 1970. */
export const dayNumber = (night) => Date.parse(night) / DAY_MS;

export const addDays = (night, days) =>
  new Date(Date.parse(night) + days * DAY_MS).toISOString().slice(0, 10);

export const nightsFrom = (first, count) =>
  Array.from({ length: count }, (_, index) => addDays(first, index));

export const isNight = (text) =>
  /^\d{4}-\d\d-\d\d$/.test(text) && !Number.isNaN(Date.parse(text)) && addDays(text, 0) === text;

/** 0 for Sunday to 6 for Saturday. */
export const weekday = (night) => new Date(night).getUTCDay();

/** Today in Central European time, which is the hotels' time. */
export const today = () => new Date().toLocaleDateString("sv-SE", { timeZone: "Europe/Vienna" });

/** A night of a seed, which names it by its date or by its distance in days from `origin`. */
export const seededNight = (key, origin) => (isNight(key) ? key : addDays(origin, Number(key)));

/** A seed's object keyed by nights, as a map keyed by their dates. */
export const seededByNight = (values, origin) =>
  new Map(Object.entries(values).map(([key, value]) => [seededNight(key, origin), value]));
