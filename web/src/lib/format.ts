const NBSP = "\u00a0";
const MINUS = "\u2212";

const whole = new Intl.NumberFormat("de-DE", { maximumFractionDigits: 0 });
const twoDecimals = new Intl.NumberFormat("de-DE", { minimumFractionDigits: 2 });
const oneDecimal = new Intl.NumberFormat("de-DE", {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
});
const clock = new Intl.DateTimeFormat("de-DE", { timeStyle: "short" });
const dayAndClock = new Intl.DateTimeFormat("de-DE", { dateStyle: "medium", timeStyle: "short" });

/** "120 €" or "119,50 €"; a dash for no amount. */
export function euros(cents: number | null | undefined): string {
  if (cents == null) return "–";
  return `${(cents % 100 === 0 ? whole : twoDecimals).format(cents / 100)}${NBSP}€`;
}

/** Like `euros`, rounded to whole euros. */
export function wholeEuros(cents: number | null | undefined): string {
  return euros(cents == null ? null : Math.round(cents / 100) * 100);
}

/** "+5 €" or "−5 €" */
export function signedEuros(cents: number): string {
  return `${cents < 0 ? MINUS : cents > 0 ? "+" : "±"}${euros(Math.abs(cents))}`;
}

/** 0.25 is "25 %". */
export const percent = (ratio: number) => `${whole.format(ratio * 100)}${NBSP}%`;

/** "8,5" */
export const score = (value: number) => oneDecimal.format(value);

/** "1 Nacht", "3 Nächte" */
export function counted(count: number, one: string, many: string): string {
  return `${whole.format(count)} ${count === 1 ? one : many}`;
}

/** "14:05" */
export const clockTime = (instant: string | number) => clock.format(new Date(instant));

/** "03.07.2026, 14:05" */
export const dateTime = (instant: string | number) => dayAndClock.format(new Date(instant));

/** How long ago `instant` was, in the words of the header. */
export function age(instant: string | null | undefined, now: number): string {
  if (!instant) return "noch nie";
  const elapsed = (now - Date.parse(instant)) / 60_000;
  if (elapsed < 1) return "gerade eben";
  const minutes = Math.round(elapsed);
  if (minutes < 60) return `vor ${minutes}${NBSP}Min`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `vor ${hours}${NBSP}Std`;
  return `vor ${Math.floor(hours / 24)}${NBSP}Tagen`;
}

/** Keeps a line of the program's sentences from breaking between a figure and its unit. */
export const keepUnitsAttached = (text: string) =>
  text.replace(/(€)\s(?=\d)/g, "$1\u202f").replace(/(\d) %/g, "$1\u00a0%");
