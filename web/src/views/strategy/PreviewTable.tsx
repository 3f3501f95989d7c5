import type { PreviewRow } from "@/api/strategy";
import { Badge } from "@/components/Badge";
import { ScrollArea } from "@/components/ScrollArea";
import { cx } from "@/lib/cx";
import { isWeekendNight, shortDate } from "@/lib/dates";
import { euros, signedEuros, wholeEuros } from "@/lib/format";

export function PreviewTable({ rows }: { rows: PreviewRow[] }) {
  return (
    <ScrollArea label="Preise der Vorschau" className="max-h-128 rounded-b-xl">
      <table className="data-table">
        <thead>
          <tr>
            <th>Nacht</th>
            <th className="num">IST</th>
            <th className="num">SOLL</th>
            <th className="num">Änderung</th>
            <th className="num">Marktmitte</th>
            <th className="num">Platz</th>
            <th className="num">Frei</th>
            <th>Begründung</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <Row key={row.date} row={row} />
          ))}
        </tbody>
      </table>
    </ScrollArea>
  );
}

function Row({ row }: { row: PreviewRow }) {
  return (
    <tr className={cx(isWeekendNight(row.date) && "bg-sunken/60")}>
      <th scope="row" className="whitespace-nowrap tabular-nums">
        {shortDate(row.date)}
        {row.event && (
          <span className="block max-w-36 truncate text-xs font-normal text-info">{row.event}</span>
        )}
      </th>
      <td className="num text-muted">{euros(row.ist)}</td>
      <td className="num font-semibold">
        {row.limit && (
          <Badge
            tone="warn"
            className="mr-2"
            title={`Die Regel wollte ${euros(row.wanted)}; gehalten durch ${row.limit}.`}
          >
            gehalten
          </Badge>
        )}
        {euros(row.basis === "unpriced" ? null : row.price)}
      </td>
      <td className="num">{row.action === "KEEP" ? "–" : signedEuros(row.delta)}</td>
      <td className="num text-muted">{wholeEuros(row.median)}</td>
      <td className="num text-muted">{row.rank === null ? "–" : `${row.rank} von ${row.of_n}`}</td>
      <td className="num text-muted">{row.avail ?? "–"}</td>
      <td className="min-w-72 text-xs text-muted">{row.why}</td>
    </tr>
  );
}
