import type { SyncPlan } from "@/api/board";
import { clockTime } from "@/lib/format";

const USUAL_MINUTES = [1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440];

function intervalName(minutes: number): string {
  if (minutes === 1) return "jede Minute";
  if (minutes === 60) return "stündlich";
  if (minutes === 1440) return "täglich";
  return minutes % 60 === 0 ? `alle ${minutes / 60} Stunden` : `alle ${minutes} Minuten`;
}

/** The usual intervals, and the stored one when it is none of them. */
export function intervalOptions(stored: number) {
  return [...new Set([...USUAL_MINUTES, stored])]
    .sort((a, b) => a - b)
    .map((value) => ({ value, label: intervalName(value) }));
}

export function nextRunText({ next_at, last_ok }: SyncPlan): string | null {
  if (!next_at) return null;
  const time = clockTime(next_at);
  return last_ok === false ? `fehlgeschlagen, neu um ${time}` : `nächste um ${time}`;
}
