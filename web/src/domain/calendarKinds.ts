import type { Tone } from "@/components/tone";

export interface CalendarKind {
  label: string;
  tone: Tone;
  /** The background of the dot that marks such a night. */
  dot: string;
}

export const CALENDAR_KINDS = {
  holiday: { label: "Feiertag", tone: "danger", dot: "bg-signal-red" },
  school: { label: "Schulferien", tone: "warn", dot: "bg-signal-amber" },
  event: { label: "Termin", tone: "info", dot: "bg-info" },
  own: { label: "eigener Termin", tone: "accent", dot: "bg-signal-green" },
} satisfies Record<string, CalendarKind>;

/** Every kind that has no look of its own is an event. */
export function calendarKind(kind: string): CalendarKind {
  const known: Record<string, CalendarKind> = CALENDAR_KINDS;
  return known[kind] ?? CALENDAR_KINDS.event;
}
