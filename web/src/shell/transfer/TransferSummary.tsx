import type { TransferReport } from "@/api/transfer";
import { Callout } from "@/components/Callout";
import { dateTime } from "@/lib/format";

/** How the last transfer ended. After a failure, `report` is that of the transfer before it. */
export function TransferSummary({
  report,
  error,
}: {
  report: TransferReport | null;
  error: string | null;
}) {
  if (!report && !error)
    return <p className="text-muted">Seit dem Start wurde noch nichts übertragen.</p>;
  return (
    <>
      {error && (
        <Callout tone="danger" title="Die letzte Übertragung ist fehlgeschlagen">
          {error}
        </Callout>
      )}
      {report && (
        <Callout
          tone={report.failed.length > 0 ? "warn" : report.dry_run ? "info" : "accent"}
          title={`${report.dry_run ? "Probelauf" : "Übertragung"} vom ${dateTime(report.finished_at)}`}
        >
          <p>{report.summary}</p>
          {report.notes.map((note, index) => (
            <p key={index} className="mt-1">
              {note}
            </p>
          ))}
        </Callout>
      )}
    </>
  );
}
