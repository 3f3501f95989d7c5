import type { BoardProperty } from "@/api/board";
import { useBoard } from "@/api/live";
import { cx } from "@/lib/cx";
import {
  dayOfMonth,
  isWeekendNight,
  longDate,
  monthName,
  shortMonthName,
  weekdayName,
  type Night,
} from "@/lib/dates";
import { revealSideways } from "@/lib/reveal";
import { selectNight, useShownHouses } from "@/shell/selection";
import { memo, useEffect, useMemo, useRef } from "react";
import { ROOM_CLASSES } from "./roomClasses";

export const FRESHNESS = {
  current: { label: "aktuell", colour: "bg-signal-green" },
  outdated: { label: "veraltet", colour: "bg-signal-amber" },
  unread: { label: "noch nie gelesen", colour: "bg-line-strong" },
};

function freshnessOf(letter: string | undefined) {
  return letter === "c"
    ? FRESHNESS.current
    : letter === "o"
      ? FRESHNESS.outdated
      : FRESHNESS.unread;
}

function urgentNights(houses: BoardProperty[]): Set<Night> {
  const days = houses.flatMap((house) => house.days);
  return new Set(
    days
      .filter((day) => ROOM_CLASSES.some(({ code }) => day[code].sev === "red"))
      .map((day) => day.date),
  );
}

export function DayStrip({ nights, selected }: { nights: Night[]; selected: Night }) {
  const { freshness, properties } = useBoard();
  const shown = useShownHouses();
  const urgent = useMemo(() => urgentNights(shown), [shown]);
  const leads = useMemo(
    () => new Map(properties.flatMap((house) => house.days.map((day) => [day.date, day.lead]))),
    [properties],
  );

  const strip = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const button = strip.current?.querySelector<HTMLElement>("[aria-pressed=true]");
    if (!strip.current || !button) return;
    revealSideways(strip.current, button, { before: 64, after: 64 });
    if (strip.current.contains(document.activeElement)) button.focus({ preventScroll: true });
  }, [selected]);

  return (
    <div
      ref={strip}
      role="group"
      aria-label="Nächte"
      className="mx-3 mt-2 mb-1 flex gap-0.5 overflow-x-auto px-1 pb-2 @lg:mx-4"
    >
      {nights.map((night, index) => (
        <Day
          key={night}
          night={night}
          freshness={freshnessOf(freshness.nights[leads.get(night) ?? -1])}
          selected={night === selected}
          urgent={urgent.has(night)}
          startsMonth={index === 0 || dayOfMonth(night) === 1}
        />
      ))}
    </div>
  );
}

interface DayProps {
  night: Night;
  freshness: ReturnType<typeof freshnessOf>;
  selected: boolean;
  urgent: boolean;
  startsMonth: boolean;
}

const Day = memo(function Day({ night, freshness, selected, urgent, startsMonth }: DayProps) {
  return (
    <div className="shrink-0">
      <p aria-hidden className="eyebrow h-5 text-center">
        {startsMonth && shortMonthName(night)}
      </p>
      <button
        type="button"
        title={`${longDate(night)}: ${freshness.label}`}
        aria-pressed={selected}
        tabIndex={selected ? 0 : -1}
        onClick={() => selectNight(night)}
        className={cx(
          "relative flex w-10.5 flex-col items-center rounded-lg pt-1.5 pb-2 outline-offset-1",
          selected ? "bg-ink text-surface" : "hover:bg-line",
          !selected && isWeekendNight(night) && "bg-sunken",
        )}
      >
        <span className={cx("text-2xs", !selected && "text-muted")}>{weekdayName(night)}</span>
        <span className="font-semibold tabular-nums">{dayOfMonth(night)}</span>
        <span className="sr-only">{`${monthName(night)}, ${freshness.label}${urgent ? ", dringend" : ""}`}</span>
        <span className={cx("mt-1 h-1 w-5 rounded-full", freshness.colour)} />
        {urgent && <span className="absolute top-1 right-1 size-1.5 rounded-full bg-signal-red" />}
      </button>
    </div>
  );
});
