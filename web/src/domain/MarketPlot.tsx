import type { Competitor } from "@/api/market";
import { Legend } from "@/components/Legend";
import { cx } from "@/lib/cx";
import { euros, wholeEuros } from "@/lib/format";
import { priceScale, quantile } from "@/lib/scale";
import { useWidth } from "@/lib/useWidth";
import { countedPrices, counts } from "./marketPrices";

export interface PlotMark {
  label: string;
  price: number;
  /** Drawn quietly: the current price beside the target. */
  faint?: boolean;
}

const RIVAL_LEGEND = [
  { label: "ein vergleichbares Haus", swatch: "size-2 rounded-full bg-muted/70" },
];
const MIDDLE_LEGEND = [
  { label: "mittlere Hälfte des Marktes", swatch: "h-2.5 w-4 rounded-sm bg-info/20" },
  { label: "Marktmitte", swatch: "h-3 w-px bg-info" },
];

const MARGIN = 22;
const DOT = 9;
const TALLEST_STACK = 8;
const LABEL_ROW = 20;

/** Piles up the rivals whose dots would overlap. */
function stack(rivals: Competitor[], x: (price: number) => number) {
  const heights = new Map<number, number>();
  return rivals.map((rival) => {
    const column = Math.round(x(rival.price) / DOT);
    const level = heights.get(column) ?? 0;
    heights.set(column, level + 1);
    return { rival, left: column * DOT, level };
  });
}

interface MarketPlotProps {
  rows: Competitor[];
  marks: PlotMark[];
  /** A market is read from its cheap end, so only one that was read whole has a known middle. */
  whole: boolean;
}

/** The night's comparable prices as dots on a price axis, with the own prices marked among them. */
export function MarketPlot({ rows, marks, whole }: MarketPlotProps) {
  const [ref, width] = useWidth();
  const prices = countedPrices(rows);
  const [p25, median, p75] = [0.25, 0.5, 0.75].map((share) => quantile(prices, share));
  if (p25 === undefined || median === undefined || p75 === undefined) return null;

  // One luxury price must not squeeze the market into a corner; it is drawn at the edge.
  const onAxis = prices.filter((price) => price <= p75 + 3 * (p75 - p25));
  const scale = priceScale([...onAxis, ...marks.map((mark) => mark.price)], width / 110);
  const x = (price: number) => MARGIN + scale.at(price) * Math.max(0, width - 2 * MARGIN);
  const dots = stack(rows.filter(counts), x);
  const tallest = Math.max(3, ...dots.map(({ level }) => level + 1));
  const rise = DOT * Math.min(1, TALLEST_STACK / tallest);
  const top = marks.length * LABEL_ROW + 4;
  const axis = top + tallest * rise + 12;
  const summary = [
    `ab ${euros(prices[0])}`,
    ...marks.map(({ label, price }) => `${label} ${euros(price)}`),
  ];

  return (
    <div ref={ref} className="flex flex-col gap-2">
      <svg
        role="img"
        aria-label={`Preise im Markt: ${summary.join(", ")}`}
        width="100%"
        height={axis + 22}
        className="text-2xs"
      >
        {whole && (
          <>
            <rect
              x={x(p25)}
              y={top}
              width={x(p75) - x(p25)}
              height={axis - top}
              rx={4}
              className="fill-info/12"
            />
            <line x1={x(median)} x2={x(median)} y1={top} y2={axis} className="stroke-info" />
          </>
        )}
        <line x1={0} x2={width} y1={axis} y2={axis} className="stroke-line-strong" />
        {scale.ticks.map((tick) => (
          <text key={tick} x={x(tick)} y={axis + 16} textAnchor="middle" className="fill-muted">
            {wholeEuros(tick)}
          </text>
        ))}
        {dots.map(({ rival, left, level }) => (
          <circle
            key={rival.hotel_key}
            cx={left}
            cy={axis - 7 - level * rise}
            r={3.5}
            className="fill-muted/70 hover:fill-ink"
          >
            <title>{`${rival.name}: ${euros(rival.price)}`}</title>
          </circle>
        ))}
        {marks.map((mark, index) => (
          <Mark
            key={index}
            mark={mark}
            x={x(mark.price)}
            y={index * LABEL_ROW + 10}
            axis={axis}
            flip={x(mark.price) > width / 2}
          />
        ))}
      </svg>
      <Legend items={whole ? [...RIVAL_LEGEND, ...MIDDLE_LEGEND] : RIVAL_LEGEND} />
    </div>
  );
}

function Mark({
  mark,
  x,
  y,
  axis,
  flip,
}: {
  mark: PlotMark;
  x: number;
  y: number;
  axis: number;
  flip: boolean;
}) {
  return (
    <g className={cx("fill-current", mark.faint ? "text-muted" : "text-accent")}>
      <line
        x1={x}
        x2={x}
        y1={y}
        y2={axis}
        strokeWidth={mark.faint ? 1 : 2}
        strokeDasharray={mark.faint ? "3 3" : undefined}
        className="stroke-current"
      />
      <circle cx={x} cy={y} r={mark.faint ? 2.5 : 4} />
      <text
        x={x + (flip ? -9 : 9)}
        y={y + 4}
        textAnchor={flip ? "end" : "start"}
        strokeWidth={5}
        paintOrder="stroke"
        className="stroke-surface text-xs font-semibold"
      >
        {mark.label} {euros(mark.price)}
      </text>
    </g>
  );
}
