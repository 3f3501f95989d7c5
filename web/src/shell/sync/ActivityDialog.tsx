import { useSettingsSync } from "@/api/live";
import { DATA } from "@/api/queryClient";
import { getStatus, type CollectionReport } from "@/api/status";
import { readHere, refreshActivity, useActivity, type Activity } from "@/api/sync";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Dialog } from "@/components/Dialog";
import { LoadingState } from "@/components/States";
import { toast } from "@/components/toast";
import { counted, dateTime } from "@/lib/format";
import { useMutation, useQuery } from "@tanstack/react-query";
import type { ReactNode } from "react";
import { TransferSummary } from "../transfer/TransferSummary";

export function ActivityDialog({ onClose }: { onClose: () => void }) {
  const activity = useActivity();
  const settings = useSettingsSync();
  return (
    <Dialog
      title="Aktivität"
      description="Wie die letzten Läufe ausgegangen sind."
      size="md"
      onClose={onClose}
    >
      {activity ? (
        <>
          <Topic title="Markt">
            <LastCollection report={activity.last_market} />
            <FailingSources />
          </Topic>
          <Topic title="Hotelprogramm">
            <TransferSummary report={activity.last_hotel} error={activity.hotel_error} />
          </Topic>
          <Topic title="Lesender Computer">
            <Reader reader={activity.reader} locked={settings?.editable === false} />
          </Topic>
          {settings?.message && <Topic title="Gemeinsame Einstellungen">{settings.message}</Topic>}
        </>
      ) : (
        <LoadingState />
      )}
    </Dialog>
  );
}

function Topic({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2 border-t pt-4">
      <h3 className="eyebrow">{title}</h3>
      {children}
    </div>
  );
}

function LastCollection({ report }: { report: CollectionReport | null }) {
  if (!report)
    return <p className="text-muted">Seit dem Start wurde der Markt noch nicht gelesen.</p>;
  const failed = report.status === "failed";
  const whole = !failed && report.failed === 0 && !report.error && !report.refused;
  const verdict = failed ? "Fehlgeschlagen" : whole ? "Gelesen" : "Teilweise gelesen";
  return (
    <Callout
      tone={failed ? "danger" : whole ? "accent" : "warn"}
      title={`${verdict} am ${dateTime(report.finished_at)}`}
    >
      <p>
        {counted(report.nights_landed, "Nacht", "Nächte")},{" "}
        {counted(report.prices, "Preis", "Preise")}
        {report.failed > 0 && `, ${counted(report.failed, "Suche", "Suchen")} ohne Antwort`}
      </p>
      {report.refused && <p>Die Buchungsplattform hat weitere Anfragen abgelehnt.</p>}
      {report.error && <p>{report.error}</p>}
    </Callout>
  );
}

function FailingSources() {
  const status = useQuery({ queryKey: [DATA, "status"], queryFn: getStatus });
  return status.data?.sources
    .filter((source) => source.enabled && source.consecutive_failures > 0)
    .map(({ source, consecutive_failures, last_error }) => (
      <Callout
        key={source}
        tone="warn"
        title={`${counted(consecutive_failures, "Fehlversuch", "Fehlversuche")} in Folge`}
      >
        {last_error}
      </Callout>
    ));
}

function Reader({ reader, locked }: { reader: Activity["reader"]; locked: boolean }) {
  const claim = useMutation({
    mutationFn: readHere,
    onSuccess: () => toast.success("Dieser Computer liest jetzt den Markt"),
    onError: (error) => toast.error("Nicht umgestellt", error),
    onSettled: refreshActivity,
  });
  if (reader.here) return <p>Dieser Computer liest den Markt und überträgt die Preise.</p>;
  return (
    <div className="flex flex-wrap items-center justify-between gap-3">
      <p className="flex-1 basis-56">
        „{reader.name}“ liest den Markt und überträgt die Preise; dieser Computer übernimmt die
        Ergebnisse.
      </p>
      <Button busy={claim.isPending} disabled={locked} onClick={() => claim.mutate()}>
        Hier lesen
      </Button>
    </div>
  );
}
