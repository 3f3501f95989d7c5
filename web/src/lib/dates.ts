/** A night is its arrival date, `YYYY-MM-DD`. It names a day, so all arithmetic is done in UTC. */
export type Night = string;

const DAY_MS = 86_400_000;

const instantOf = (night: Night) => Date.parse(`${night}T00:00:00Z`);

export function addDays(night: Night, days: number): Night {
  return new Date(instantOf(night) + days * DAY_MS).toISOString().slice(0, 10);
}

export function daysBetween(from: Night, to: Night): number {
  return Math.round((instantOf(to) - instantOf(from)) / DAY_MS);
}

/** Friday and Saturday, the nights of a hotel's weekend. */
export function isWeekendNight(night: Night): boolean {
  return new Date(instantOf(night)).getUTCDay() >= 5;
}

/** `YYYY-MM` */
export const monthOf = (night: Night) => night.slice(0, 7);

export const dayOfMonth = (night: Night) => Number(night.slice(8));

function nightFormat(options: Intl.DateTimeFormatOptions): (night: Night) => string {
  const format = new Intl.DateTimeFormat("de-DE", { ...options, timeZone: "UTC" });
  return (night) => format.format(instantOf(night));
}

/** "Freitag, 3. Juli 2026" */
export const longDate = nightFormat({ dateStyle: "full" });
/** "Fr., 03.07." */
export const shortDate = nightFormat({ weekday: "short", day: "2-digit", month: "2-digit" });
/** "03.07.2026" */
export const numericDate = nightFormat({ dateStyle: "medium" });
/** "Fr" */
export const weekdayName = nightFormat({ weekday: "short" });
/** "Juli 2026" */
export const monthName = nightFormat({ month: "long", year: "numeric" });
/** "Jul" */
export const shortMonthName = nightFormat({ month: "short" });

/** The date that this computer's calendar shows at the instant `now`. */
export function localToday(now: number): Night {
  return new Date(now - new Date(now).getTimezoneOffset() * 60_000).toISOString().slice(0, 10);
}

export interface NightSpan {
  from: Night;
  to: Night;
}

/** Ascending nights as runs without a gap. */
export function spansOf(nights: readonly Night[]): NightSpan[] {
  const spans: NightSpan[] = [];
  for (const night of nights) {
    const last = spans.at(-1);
    if (last && daysBetween(last.to, night) === 1) last.to = night;
    else spans.push({ from: night, to: night });
  }
  return spans;
}

/** "Fr., 03.07. bis So., 05.07.", or the one night. */
export function spanText({ from, to }: NightSpan, format = shortDate): string {
  return from === to ? format(from) : `${format(from)} bis ${format(to)}`;
}
