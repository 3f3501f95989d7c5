import type { BoardDay, BoardProperty } from "@/api/board";
import { priceOf, type CellReader } from "@/domain/priceCells";
import { cx } from "@/lib/cx";
import { euros } from "@/lib/format";
import { ChevronRight } from "lucide-react";
import { HandPriceControl } from "./HandPriceControl";

const HELD = { floor: "am Mindestpreis", ceiling: "am Höchstpreis" };

/** The units whose price follows one of the three classes. */
export function UnitList({
  house,
  day,
  read,
}: {
  house: BoardProperty;
  day: BoardDay;
  read: CellReader;
}) {
  const units = house.units.filter((unit) => unit.count > 0);
  if (units.length === 0) return null;
  return (
    <details className="group border-t pt-3">
      <summary className="flex list-none items-center gap-1.5 rounded font-semibold">
        <ChevronRight size={16} className="text-muted transition-transform group-open:rotate-90" />
        Weitere Zimmerarten <span className="font-normal text-muted">{units.length}</span>
      </summary>
      <ul className="mt-1 divide-y">
        {units.map(({ id, name, rule }) => {
          const cell = day.units.find((unit) => unit.id === id);
          const price = read(day.date, id, cell);
          const facts = [
            rule,
            cell?.held && HELD[cell.held],
            price.free !== null && `${price.free} frei`,
          ];
          return (
            <li
              key={`${day.date}|${id}`}
              aria-label={name}
              className="flex flex-wrap items-center gap-x-5 gap-y-2 py-2.5 last:pb-0"
            >
              <div className="min-w-0 flex-1 basis-40">
                <p className="font-medium">{name}</p>
                <p className="text-xs text-muted">{facts.filter(Boolean).join(" · ")}</p>
              </div>
              <p
                className={cx(
                  "text-base font-semibold tabular-nums",
                  price.manual !== null && "text-hand",
                )}
              >
                {euros(priceOf(price))}
              </p>
              <div className="w-76">
                <HandPriceControl house={house.key} label={name} price={price} />
              </div>
            </li>
          );
        })}
      </ul>
    </details>
  );
}
