import type { Night } from "@/lib/dates";
import { isGerman, localeFor, packFor } from "./languages";
import { phrase, withOverrides, type Plural, type WordOverrides } from "./pack";

export type Wording = ReturnType<typeof createWording>;

/** How one language writes words, amounts, dates and lists. */
export function createWording(lang: string, currency: string, overrides?: WordOverrides) {
  const locale = localeFor(lang);
  const plurals = new Intl.PluralRules(locale);
  const moneyFormat = (digits: number) =>
    new Intl.NumberFormat(locale, {
      style: "currency",
      currency,
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
    });
  const [wholeMoney, exactMoney] = [moneyFormat(0), moneyFormat(2)];
  const nightStyle = { weekday: "short", day: "numeric", month: "short", timeZone: "UTC" } as const;
  const nightFormat = new Intl.DateTimeFormat(locale, nightStyle);
  const dateFormat = new Intl.DateTimeFormat(locale, { ...nightStyle, year: "numeric" });
  const form = (words: Plural, n: number) => words[plurals.select(n)] ?? words.other;

  return {
    german: isGerman(lang),
    pack: withOverrides(packFor(lang), overrides),
    form,
    counted: (words: Plural, n: number) => phrase(form(words, n), { n }),
    money: (cents: number) => (cents % 100 === 0 ? wholeMoney : exactMoney).format(cents / 100),
    percent: (percent: number, maximumFractionDigits: number) =>
      (percent / 100).toLocaleString(locale, { style: "percent", maximumFractionDigits }),
    night: (night: Night) => nightFormat.format(new Date(night)),
    date: (night: Night) => dateFormat.format(new Date(night)),
    dateRange: (from: Night, to: Night) => dateFormat.formatRange(new Date(from), new Date(to)),
    list: (items: string[], type: "conjunction" | "disjunction") =>
      new Intl.ListFormat(locale, { type }).format(items),
    capitalised: (text: string) => text.charAt(0).toLocaleUpperCase(locale) + text.slice(1),
  };
}
