import { useBoard } from "@/api/live";
import { Badge } from "@/components/Badge";
import { IconButton } from "@/components/Button";
import { Legend } from "@/components/Legend";
import { longDate, type Night } from "@/lib/dates";
import { age } from "@/lib/format";
import { useNow } from "@/lib/timing";
import { useNights } from "@/shell/selection";
import { ChevronLeft, ChevronRight } from "lucide-react";
import type { ReactNode } from "react";
import { calendarKind } from "./calendarKinds";
import { DayStrip, FRESHNESS } from "./DayStrip";

const LEGEND = Object.values(FRESHNESS).map(({ label, colour }) => ({
  label,
  swatch: `h-1 w-3 rounded-full ${colour}`,
}));

function leadText(lead: number): string {
  if (lead === 0) return "Heute";
  return lead === 1 ? "Morgen" : `In ${lead} Tagen`;
}

/** The selected night, what is special about it, and the ways to another one. */
export function NightPicker({ night, action }: { night: Night; action: ReactNode }) {
  const { nights, index, step } = useNights();
  const now = useNow();
  const day = useBoard()
    .properties.flatMap((house) => house.days)
    .find(({ date }) => date === night);

  return (
    <section aria-label="Nacht" className="rounded-xl border bg-surface shadow-card">
      <div className="flex flex-wrap items-center gap-x-4 gap-y-3 px-4 pt-4 @lg:px-5">
        <div className="flex gap-1.5">
          <IconButton
            variant="secondary"
            icon={ChevronLeft}
            label="Vorheriger Tag · ←"
            disabled={index === 0}
            onClick={(event) => step(event.shiftKey ? -7 : -1)}
          />
          <IconButton
            variant="secondary"
            icon={ChevronRight}
            label="Nächster Tag · → · mit Umschalt eine Woche"
            disabled={index === nights.length - 1}
            onClick={(event) => step(event.shiftKey ? 7 : 1)}
          />
        </div>
        <div aria-live="polite" className="min-w-0">
          <h2 className="text-lg/6 font-semibold tracking-tight">{longDate(night)}</h2>
          {day && (
            <p className="text-xs text-muted">
              {leadText(day.lead)} · {age(day.checked_at, now)} gelesen
            </p>
          )}
        </div>
        <div className="flex min-w-0 grow flex-wrap gap-1.5">
          {day?.calendar.map(({ label, kind }) => (
            <Badge key={label} tone={calendarKind(kind).tone} title={calendarKind(kind).label}>
              {label}
            </Badge>
          ))}
        </div>
        {action}
      </div>
      <DayStrip nights={nights} selected={night} />
      <div className="px-4 pb-3 @lg:px-5">
        <Legend
          title="grün aktuell, gelb veraltet, grau noch nie gelesen"
          items={[
            ...LEGEND,
            { label: "dringende Preisänderung", swatch: "size-1.5 rounded-full bg-signal-red" },
          ]}
        />
      </div>
    </section>
  );
}
