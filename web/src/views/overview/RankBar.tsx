import type { Cell } from "@/api/board";
import { cx } from "@/lib/cx";

const MOST_BARS = 31;

/** The target price's place among the comparable houses, from the cheapest to the dearest. */
export function RankBar({
  cell: { ref_rank: rank, ref_n: houses, ref_certain, reference },
}: {
  cell: Cell;
}) {
  if (rank === null || houses === null || houses < 2) return null;
  const bars = Math.min(houses, MOST_BARS);
  const own = Math.round(((Math.min(rank, houses) - 1) / (houses - 1)) * (bars - 1));
  return (
    <div>
      <div aria-hidden className="flex h-6 items-end gap-0.5">
        {Array.from({ length: bars }, (_, index) => (
          <span
            key={index}
            className={cx("flex-1 rounded-xs", index === own ? "bg-accent" : "bg-line-strong/60")}
            style={{ height: `${index === own ? 100 : 20 + (55 * index) / bars}%` }}
          />
        ))}
      </div>
      <div className="mt-1 flex items-baseline justify-between gap-2 text-2xs text-muted">
        <span aria-hidden>günstig</span>
        <span title={reference ?? undefined} className="text-center text-xs font-medium text-ink">
          {ref_certain ? "Platz" : "mindestens Platz"} {rank} von {houses}
        </span>
        <span aria-hidden>teuer</span>
      </div>
    </div>
  );
}
