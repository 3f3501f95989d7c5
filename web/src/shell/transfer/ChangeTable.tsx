import type { Change, Verdict } from "@/api/transfer";
import { Badge } from "@/components/Badge";
import { Button } from "@/components/Button";
import { ScrollArea } from "@/components/ScrollArea";
import { classByCode } from "@/domain/roomClasses";
import { shortDate } from "@/lib/dates";
import { euros } from "@/lib/format";
import { useState } from "react";

const FIRST_ROWS = 200;

const VERDICTS: Record<Verdict, string> = {
  outside_band: "außerhalb des Preisrahmens",
  too_big: "Änderung zu groß",
  impossible: "nicht zwischen 10 und 2000 €",
  category_taken: "Kategorie schon vergeben",
};

/** The planned price is the one the hotel system showed when it was last read. */
export const isUnchanged = (change: Change) => change.reference === change.to;

export interface ChangeRow {
  change: Change;
  error?: string;
}

interface ChangeTableProps {
  rows: ChangeRow[];
  /** The word for a change that is neither held back nor failed. */
  sent: string;
  /** The word for a change to the price the hotel system showed when last read; such a change
   * is not written again. Without it, such a change counts as sent. */
  unchanged?: string;
}

export function ChangeTable({ rows, sent, unchanged }: ChangeTableProps) {
  const [all, setAll] = useState(false);
  if (rows.length === 0) return null;
  return (
    <ScrollArea label="Preisänderungen" className="min-h-32 rounded-lg border">
      <table className="data-table">
        <thead>
          <tr>
            <th>Nacht</th>
            <th>Hotel</th>
            <th>Zimmer</th>
            <th className="num">Bisher</th>
            <th className="num">Neu</th>
            <th>Ergebnis</th>
          </tr>
        </thead>
        <tbody>
          {(all ? rows : rows.slice(0, FIRST_ROWS)).map(({ change, error }, index) => (
            <tr key={index}>
              <td className="whitespace-nowrap tabular-nums">{shortDate(change.date)}</td>
              <td>{change.property_name}</td>
              <td>{change.unit?.name ?? classByCode(change.class).label}</td>
              <td className="num text-muted">{euros(change.from ?? change.reference)}</td>
              <td className="num font-medium">{euros(change.to)}</td>
              <td>
                {error !== undefined ? (
                  <span className="text-danger">{error}</span>
                ) : change.blocked ? (
                  <Badge tone="warn">abgelehnt: {VERDICTS[change.blocked]}</Badge>
                ) : unchanged !== undefined && isUnchanged(change) ? (
                  <Badge>{unchanged}</Badge>
                ) : (
                  <Badge tone="accent">{sent}</Badge>
                )}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {!all && rows.length > FIRST_ROWS && (
        <Button size="sm" className="m-3" onClick={() => setAll(true)}>
          Alle {rows.length} anzeigen
        </Button>
      )}
    </ScrollArea>
  );
}
