import type { Board, BoardProperty } from "@/api/board";
import { SIGNAL } from "@/components/tone";
import { cx } from "@/lib/cx";
import { counted, wholeEuros } from "@/lib/format";

/** The houses' revenue summed per window. A short horizon makes windows coincide; they count once. */
function revenueWindows(houses: BoardProperty[]) {
  const windows = (houses[0]?.revenue ?? []).map(({ days }, index) => {
    const sum = (field: "full" | "booked" | "known") =>
      houses.reduce((total, house) => total + (house.revenue[index]?.[field] ?? 0), 0);
    return { days, full: sum("full"), booked: sum("known") > 0 ? sum("booked") : null };
  });
  return windows.filter(({ days, full }, index) => full > 0 && days !== windows[index - 1]?.days);
}

export function BoardSummary({ board }: { board: Board }) {
  const windows = revenueWindows(board.properties);
  const { current, total } = board.freshness;
  return (
    <div className="flex flex-col gap-3 px-4 pb-4 text-xs">
      {windows.length > 0 && (
        <div className="rounded-xl bg-page p-3">
          <p className="font-medium">Umsatz zu SOLL-Preisen</p>
          <p className="text-muted">wenn jedes Zimmer verkauft wird</p>
          <dl className="mt-2 flex flex-col gap-1">
            {windows.map(({ days, full, booked }) => (
              <div
                key={days}
                title={booked === null ? undefined : `Schon gebucht: ${wholeEuros(booked)}`}
                className="flex items-baseline justify-between"
              >
                <dt className="text-muted">{counted(days, "Nacht", "Nächte")}</dt>
                <dd className="text-[0.8125rem] font-semibold tabular-nums">{wholeEuros(full)}</dd>
              </div>
            ))}
          </dl>
        </div>
      )}
      <div className="flex gap-2 px-1">
        <span
          className={cx("mt-1 size-2 shrink-0 rounded-full bg-current", SIGNAL[board.severity])}
        />
        <div className="min-w-0 wrap-break-word">
          <p lang="en" className="font-medium">
            {board.headline}
          </p>
          <p className="mt-0.5 text-muted">
            {current} von {counted(total, "Nacht", "Nächten")} aktuell
          </p>
        </div>
      </div>
    </div>
  );
}
