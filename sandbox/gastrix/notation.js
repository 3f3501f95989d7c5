// How the hotel system writes days, amounts and field names.

import { isNight } from "../frame/nights.js";

export const dayKey = (night) => night.replaceAll("-", "");

export function nightOfKey(key) {
  const night = String(key).replace(/^(\d{4})(\d\d)(\d\d)$/, "$1-$2-$3");
  return night !== key && isNight(night) ? night : null;
}

export const pricePagePath = (night) => `/Preise//${dayKey(night)}`;

export const fieldName = (night, rate, part) => `in[${dayKey(night)}r${rate.id}][${part}]`;

const AMOUNT = new Intl.NumberFormat("de-DE", { minimumFractionDigits: 2 });

export const formatAmount = (cents) => (cents === null ? "" : AMOUNT.format(cents / 100));

/** Cents, or null for anything but an amount. A point only ever separates thousands. */
export function parseAmount(text) {
  const number = (text ?? "").trim().replaceAll(".", "").replace(",", ".");
  return /^-?\d+(\.\d+)?$/.test(number) ? Math.round(Number(number) * 100) : null;
}
