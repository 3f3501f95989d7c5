import type { CalendarDay } from "@/api/settings";
import { spansOf, type NightSpan } from "@/lib/dates";

export type CalendarEntry = Omit<CalendarDay, "date"> & NightSpan;

/** Ascending calendar nights as entries: consecutive nights of one name, kind and demand become one. */
export function entriesOf(days: readonly CalendarDay[]): CalendarEntry[] {
  const alike = new Map<string, { first: CalendarDay; nights: string[] }>();
  for (const day of days) {
    const key = JSON.stringify([day.label, day.kind, day.impact]);
    const group = alike.get(key) ?? { first: day, nights: [] };
    group.nights.push(day.date);
    alike.set(key, group);
  }
  return [...alike.values()]
    .flatMap(({ first: { label, kind, impact }, nights }) =>
      spansOf(nights).map((span) => ({ label, kind, impact, ...span })),
    )
    .sort((a, b) => a.from.localeCompare(b.from));
}

/** "+20 %" for the factor 1.2. */
export function demandText(impact: number): string {
  const percent = Math.round((impact - 1) * 100);
  return percent === 0 ? "–" : `${percent > 0 ? "+" : "−"}${Math.abs(percent)}\u00a0%`;
}
