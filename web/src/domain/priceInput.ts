export const PRICE_HINT =
  "120 setzt den Preis, +10% oder -15 verschiebt ihn - zwischen 10 und 2000 €.";

const LOWEST_CENTS = 1_000;
const HIGHEST_CENTS = 200_000;

const AMOUNT = /^\d+(?:\.\d{1,2})?$/;
const MOVE = /^([+-]\d+(?:\.\d+)?)(%?)$/;

const tidy = (input: string) =>
  input.replace(/[\s€]/g, "").replace(",", ".").replace("\u2212", "-");

export const isBlankPrice = (input: string) => tidy(input) === "";

function wantedCents(text: string, current: number | null): number | null {
  if (AMOUNT.test(text)) return Number(text) * 100;
  const move = MOVE.exec(text);
  if (!move || current === null) return null;
  const by = Number(move[1]);
  return move[2] ? (current * (100 + by)) / 100 : current + by * 100;
}

/**
 * The price in cents, rounded to whole euros, that a typed text gives a cell whose price is
 * `current`; null when it gives none that the hotel system takes.
 */
export function priceFromInput(input: string, current: number | null): number | null {
  const wanted = wantedCents(tidy(input), current);
  if (wanted === null) return null;
  const price = Math.round(wanted / 100) * 100;
  return price >= LOWEST_CENTS && price <= HIGHEST_CENTS ? price : null;
}
