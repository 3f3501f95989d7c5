import type { BoardDay } from "@/api/board";
import { calendarKind } from "@/domain/calendarKinds";
import type { PriceCell } from "@/domain/priceCells";
import { cx } from "@/lib/cx";
import { dayOfMonth, isWeekendNight, longDate, weekdayName } from "@/lib/dates";
import { memo, type ReactNode } from "react";
import type { Spot } from "./gridSelection";

// All three are memoised on plain values: a drag redraws only the cells that it crosses.

const figure = (cents: number | null) => (cents === null ? "–" : Math.round(cents / 100));

export const DayHeader = memo(function DayHeader({
  day: { date, calendar },
  column,
  current,
}: {
  day: BoardDay;
  column: number;
  current: boolean;
}) {
  const entries = calendar.map(({ label, kind }) => `${calendarKind(kind).label}: ${label}`);
  const words = [longDate(date), ...entries];
  return (
    <th
      scope="col"
      data-column={column}
      aria-label={words.join(", ")}
      title={words.join("\n")}
      className={cx(
        "sticky top-0 z-2 min-w-12 cursor-pointer border-r border-b pt-1.5 pb-1 font-normal last:border-r-0 hover:bg-line",
        isWeekendNight(date) ? "bg-sunken" : "bg-surface",
      )}
    >
      <span className="block text-2xs text-muted">{weekdayName(date)}</span>
      <span
        className={cx(
          "mx-auto block w-7 rounded-md font-semibold",
          current && "bg-ink text-surface",
        )}
      >
        {dayOfMonth(date)}
      </span>
      <span className="flex h-2.5 items-center justify-center gap-0.5">
        {calendar.map(({ label, kind }) => (
          <span key={label} className={cx("size-1.5 rounded-full", calendarKind(kind).dot)} />
        ))}
      </span>
    </th>
  );
});

export const RoomHeader = memo(function RoomHeader({
  label,
  count,
  row,
}: {
  label: string;
  count: number;
  row: number;
}) {
  return (
    <th
      scope="row"
      data-row={row}
      title={label}
      className="sticky left-0 z-3 cursor-pointer border-r border-b bg-surface text-left font-normal normal-nums hover:bg-line"
    >
      <span className="block w-28 pr-2 pl-3 @2xl:w-40 @2xl:pl-5">
        <span className="block truncate text-[0.8125rem] font-medium">{label}</span>
        <span className="block text-2xs text-muted">{count} Zimmer</span>
      </span>
    </th>
  );
});

interface GridCellProps extends PriceCell, Spot {
  id: string;
  selected: boolean;
  atCursor: boolean;
  children: ReactNode;
}

export const GridCell = memo(function GridCell(props: GridCellProps) {
  const { id, row, column, date, rule, manual, free, saving, selected, atCursor, children } = props;
  const byHand = manual !== null;
  return (
    <td
      id={id}
      role="gridcell"
      aria-selected={selected}
      data-row={row}
      data-column={column}
      className={cx(
        "relative h-14 cursor-cell border-r border-b last:border-r-0",
        selected
          ? "bg-accent/15"
          : byHand
            ? "bg-hand-soft"
            : isWeekendNight(date) && "bg-sunken/60",
        atCursor && "outline-2 -outline-offset-2 outline-accent",
        saving && "animate-pulse",
      )}
    >
      {byHand && (
        <s title="Regelpreis" className="block text-[0.625rem]/3 text-muted">
          {figure(rule)}
        </s>
      )}
      <span
        title={byHand ? "Handpreis" : undefined}
        className={cx("block text-[0.8125rem]/5", byHand ? "font-bold text-hand" : "font-medium")}
      >
        {figure(manual ?? rule)}
      </span>
      {free !== null && (
        <span
          className={cx(
            "block text-[0.625rem]/3 whitespace-nowrap",
            free > 0 ? "text-muted" : "font-semibold text-info",
          )}
        >
          {free} frei
        </span>
      )}
      {children}
    </td>
  );
});
