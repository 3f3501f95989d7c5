import type { PreviewRow } from "@/api/strategy";
import { Legend } from "@/components/Legend";
import { addDays, daysBetween, shortDate } from "@/lib/dates";
import { euros, wholeEuros } from "@/lib/format";
import { priceScale } from "@/lib/scale";
import { useWidth } from "@/lib/useWidth";
import { useState, type PointerEvent } from "react";
import { bandPath, linePath } from "./chartPaths";

const HEIGHT = 240;
const INSET = { left: 48, right: 8, top: 8, bottom: 24 };
const LABEL_WIDTH = 110;

const LEGEND = [
  { label: "SOLL", swatch: "h-0.5 w-4 bg-accent" },
  { label: "IST", swatch: "w-4 border-t border-dashed border-muted" },
  { label: "Marktmitte", swatch: "h-px w-4 bg-info" },
  { label: "mittlere Hälfte des Marktes", swatch: "h-2.5 w-4 rounded-sm bg-info/20" },
];

const targetOf = (row: PreviewRow) => (row.basis === "unpriced" ? null : row.price);

/** One class's prices night by night against the market's band. The table has the same figures. */
export function PreviewChart({ rows }: { rows: PreviewRow[] }) {
  const [ref, width] = useWidth();
  const [hovered, setHovered] = useState<number>();
  const first = rows[0]?.date;
  if (first === undefined) return null;

  const byDay = new Map(rows.map((row) => [daysBetween(first, row.date), row]));
  const nights = Array.from({ length: Math.max(...byDay.keys()) + 1 }, (_, day) => byDay.get(day));
  const scale = priceScale(
    rows.flatMap((row) => [row.price, row.ist ?? [], row.p25 ?? [], row.p75 ?? []].flat()),
    5,
  );
  const dayWidth = Math.max(1, width - INSET.left - INSET.right) / nights.length;
  const x = (day: number) => INSET.left + (day + 0.5) * dayWidth;
  const y = (price: number) =>
    INSET.top + (1 - scale.at(price)) * (HEIGHT - INSET.top - INSET.bottom);
  const point = (day: number, price: number | null | undefined) =>
    price == null ? null : { x: x(day), y: y(price) };
  const line = (price: (row: PreviewRow) => number | null) =>
    linePath(nights.map((row, day) => point(day, row && price(row))));
  const band = bandPath(
    nights.map((row, day) => {
      const [low, high] = [point(day, row?.p25), point(day, row?.p75)];
      return low && high && { low, high };
    }),
  );
  const labelEvery = Math.ceil(LABEL_WIDTH / dayWidth);
  const labelled = [...nights.keys()].filter(
    (day) => day % labelEvery === 0 && x(day) < width - 60,
  );

  const follow = ({ clientX, currentTarget }: PointerEvent) =>
    setHovered(
      Math.floor((clientX - currentTarget.getBoundingClientRect().left - INSET.left) / dayWidth),
    );
  const pointedAt = hovered === undefined ? undefined : nights[hovered];

  return (
    <div ref={ref} className="relative flex flex-col gap-2">
      <svg
        role="img"
        aria-label="Preise der Regel im Vergleich zum Markt"
        width="100%"
        height={HEIGHT}
        strokeLinecap="round"
        strokeLinejoin="round"
        className="fill-none text-2xs"
        onPointerMove={follow}
        onPointerLeave={() => setHovered(undefined)}
      >
        {scale.ticks.map((tick) => (
          <g key={tick}>
            <line x1={INSET.left} x2={width} y1={y(tick)} y2={y(tick)} className="stroke-line" />
            <text x={INSET.left - 8} y={y(tick) + 4} textAnchor="end" className="fill-muted">
              {wholeEuros(tick)}
            </text>
          </g>
        ))}
        {labelled.map((day) => (
          <text key={day} x={x(day)} y={HEIGHT - 5} className="fill-muted">
            {shortDate(addDays(first, day))}
          </text>
        ))}
        <path d={band} className="fill-info/15" />
        <path d={line((row) => row.median)} className="stroke-info/70" />
        <path d={line((row) => row.ist)} strokeDasharray="2 4" className="stroke-muted" />
        <path d={line(targetOf)} strokeWidth={2} className="stroke-accent" />
        {pointedAt && hovered !== undefined && (
          <line
            x1={x(hovered)}
            x2={x(hovered)}
            y1={INSET.top}
            y2={HEIGHT - INSET.bottom}
            className="stroke-muted"
          />
        )}
      </svg>
      {pointedAt && hovered !== undefined && (
        <Readout row={pointedAt} x={x(hovered)} width={width} />
      )}
      <Legend items={LEGEND} />
    </div>
  );
}

function Readout({ row, x, width }: { row: PreviewRow; x: number; width: number }) {
  return (
    <div
      style={x > width / 2 ? { right: width - x + 10 } : { left: x + 10 }}
      className="pointer-events-none absolute top-2 rounded-lg border bg-raised px-3 py-2 text-xs/5 whitespace-nowrap tabular-nums shadow-float"
    >
      <p className="font-semibold">
        {[shortDate(row.date), row.event].filter(Boolean).join(" · ")}
      </p>
      <p className="font-semibold text-accent">SOLL {euros(targetOf(row))}</p>
      <p className="text-muted">IST {euros(row.ist)}</p>
      <p className="text-info">Marktmitte {euros(row.median)}</p>
    </div>
  );
}
