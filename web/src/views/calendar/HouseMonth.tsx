import type { BoardProperty } from "@/api/board";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { saveHandPrices } from "@/domain/handPrices";
import { resetEdits, useCellReader } from "@/domain/priceCells";
import { monthName, monthOf, type Night } from "@/lib/dates";
import { counted } from "@/lib/format";
import { Undo2 } from "lucide-react";
import { useMemo } from "react";
import { gridRows } from "./gridRows";
import { PriceGrid } from "./PriceGrid";

/** The month of `night` for one house. */
export function HouseMonth({ house, night }: { house: BoardProperty; night: Night }) {
  const month = monthOf(night);
  const read = useCellReader(house);
  const days = useMemo(
    () => house.days.filter(({ date }) => monthOf(date) === month),
    [house, month],
  );
  const rows = useMemo(() => gridRows(house, days, read), [house, days, read]);
  const resets = useMemo(() => resetEdits(rows.flatMap((row) => row.cells)), [rows]);

  return (
    <Card
      flush
      title={house.name}
      description={`${monthName(night)} · Preise in €${resets.length > 0 ? ` · ${counted(resets.length, "Handpreis", "Handpreise")}` : ""}`}
      actions={
        <Button
          size="sm"
          icon={Undo2}
          disabled={resets.length === 0}
          onClick={() => saveHandPrices(house.key, resets)}
        >
          Monat zurücksetzen
        </Button>
      }
    >
      {days.length > 0 && rows.length > 0 ? (
        // A selection counts rows and columns, so it must not outlive a change of either.
        <PriceGrid
          key={[...days.map(({ date }) => date), ...rows.map(({ room }) => room)].join()}
          house={house}
          days={days}
          rows={rows}
          night={night}
        />
      ) : (
        <p className="px-5 pb-5 text-muted">In diesem Monat hat das Haus noch keine Preise.</p>
      )}
    </Card>
  );
}
