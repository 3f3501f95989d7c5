import type { BoardDay } from "@/api/board";
import { errorText } from "@/api/http";
import { useCompetitors } from "@/api/market";
import { MarketPlot, type PlotMark } from "@/domain/MarketPlot";
import { countedPrices } from "@/domain/marketPrices";
import { cx } from "@/lib/cx";
import { counted, euros, percent, wholeEuros } from "@/lib/format";
import { quantile } from "@/lib/scale";
import { useDebounced } from "@/lib/timing";

/** Holding an arrow key down must not ask for the market of every night on the way. */
const SETTLE_MS = 120;

function marksOf({ dz: { sells, basis, own, target } }: BoardDay): PlotMark[] {
  const marks: PlotMark[] = [];
  if (sells && target !== null && basis !== "unpriced")
    marks.push({ label: "SOLL", price: target });
  if (sells && own !== null && own !== marks[0]?.price)
    marks.push({ label: "IST", price: own, faint: true });
  return marks;
}

/** The market that the house's rule compares with, and the double room's place in it. */
export function NightMarket({ house, day }: { house: string; day: BoardDay }) {
  const date = useDebounced(day.date, SETTLE_MS);
  const list = useCompetitors({ date, class: "double", scope: "city", property: house });
  const rows = list.data?.rows.filter((row) => row.in_rule) ?? [];
  const prices = countedPrices(rows);
  const whole = list.data?.rule.whole ?? false;
  const facts = [
    list.data?.market,
    prices.length > 0 && `${counted(prices.length, "Haus", "Häuser")} ab ${euros(prices[0])}`,
    whole && prices.length > 0 && `Mitte ${wholeEuros(quantile(prices, 0.5))}`,
    day.sold_out_ratio > 0 && `${percent(day.sold_out_ratio)} ausgebucht`,
    list.data?.rule.read && !whole && "nur der günstige Teil gelesen",
  ];

  return (
    <div
      className={cx(
        "transition-opacity",
        (date !== day.date || list.isPlaceholderData) && "opacity-50 delay-300",
      )}
    >
      <div className="mb-2 flex flex-wrap items-baseline justify-between gap-x-4">
        <h3 className="font-semibold">Der Markt für zwei Gäste</h3>
        <p className="text-xs text-muted">{facts.filter(Boolean).join(" · ")}</p>
      </div>
      {prices.length > 0 ? (
        <MarketPlot rows={rows} marks={marksOf(day)} whole={whole} />
      ) : (
        <p className="rounded-lg bg-page p-8 text-center text-muted">
          {list.isPending
            ? "Wird geladen …"
            : list.isError
              ? `Der Markt ließ sich nicht laden: ${errorText(list.error)}`
              : "Für diese Nacht liegen keine vergleichbaren Preise vor."}
        </p>
      )}
    </div>
  );
}
