import type { Cell } from "@/api/board";
import { Badge } from "@/components/Badge";
import type { PriceCell } from "@/domain/priceCells";
import { cx } from "@/lib/cx";
import { euros, keepUnitsAttached, signedEuros } from "@/lib/format";
import { ArrowRight, Check, TrendingDown, TrendingUp } from "lucide-react";
import { HandPriceControl } from "./HandPriceControl";
import { RankBar } from "./RankBar";

interface ClassTileProps {
  house: string;
  label: string;
  cell: Cell;
  price: PriceCell;
}

export function ClassTile({ house, label, cell, price }: ClassTileProps) {
  const byHand = price.manual !== null;
  const target = price.manual ?? (cell.basis === "unpriced" ? null : price.rule);
  return (
    <div
      role="group"
      aria-label={label}
      className="flex min-w-0 flex-col gap-3 rounded-lg border p-4"
    >
      <div className="flex flex-wrap items-center justify-between gap-x-2">
        <h3 className="font-semibold">{label}</h3>
        <Stock cell={cell} />
      </div>
      <div className="flex flex-wrap items-end gap-x-3 gap-y-1 tabular-nums">
        <p>
          <span className="eyebrow block">IST</span>
          <span className="text-lg/8 font-medium text-muted">{euros(cell.own)}</span>
        </p>
        <ArrowRight size={16} className="mb-2 text-muted" />
        <p className="grow">
          <span className="eyebrow block">SOLL</span>
          <span
            className={cx(
              "text-[1.75rem]/8 font-semibold tracking-tight",
              byHand && "text-hand",
              price.saving && "animate-pulse",
            )}
          >
            {euros(target)}
          </span>
        </p>
        <div className="mb-1">{!price.saving && target !== null && <Verdict cell={cell} />}</div>
      </div>
      <RankBar cell={cell} />
      <p className="grow text-xs/4.5 wrap-break-word text-muted">
        {cell.why && keepUnitsAttached(cell.why)}
      </p>
      <HandPriceControl house={house} label={label} price={price} />
    </div>
  );
}

function Stock({ cell: { sold_out, avail, total } }: { cell: Cell }) {
  if (sold_out) return <Badge tone="info">ausgebucht</Badge>;
  if (avail === null) return null;
  return (
    <p className="text-xs text-muted">{total === null ? avail : `${avail} von ${total}`} frei</p>
  );
}

const URGENCY = { green: "neutral", amber: "warn", red: "danger" } as const;

function Verdict({ cell: { action, delta, sev, own, sold_out } }: { cell: Cell }) {
  if (own === null || sold_out) return null;
  if (action === "KEEP")
    return (
      <Badge tone="accent" icon={Check}>
        passt
      </Badge>
    );
  return (
    <Badge tone={URGENCY[sev]} icon={action === "RAISE" ? TrendingUp : TrendingDown}>
      {signedEuros(delta)}
    </Badge>
  );
}
