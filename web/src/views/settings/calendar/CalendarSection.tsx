import { queryClient } from "@/api/queryClient";
import { holidaysQuery, syncCalendar, type CalendarSource, type Holidays } from "@/api/settings";
import { Badge } from "@/components/Badge";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { Loaded } from "@/components/States";
import { toast } from "@/components/toast";
import { age } from "@/lib/format";
import { useNow } from "@/lib/timing";
import { navigate } from "@/shell/navigation";
import { useMutation, useQuery } from "@tanstack/react-query";
import { RefreshCw } from "lucide-react";
import { entriesOf } from "./entries";
import { EntryList } from "./EntryList";
import { OwnEventsCard } from "./OwnEventsCard";

const SOURCES: Record<string, string> = {
  builtin: "Eingebaut",
  openholidays: "OpenHolidays",
  nager: "Nager.Date",
};

export function CalendarSection() {
  return (
    <Loaded query={useQuery(holidaysQuery)}>
      {(holidays) => (
        <>
          <OwnEventsCard days={holidays.own} />
          <SourcesCard holidays={holidays} />
          <Card
            flush
            title="Die nächsten zwölf Monate"
            description={
              holidays.upcoming.length > 0
                ? "Mit der Nachfrage, die Ihre Strategie berücksichtigen kann."
                : "Noch keine Einträge."
            }
          >
            <EntryList label="Kommende Einträge" entries={entriesOf(holidays.upcoming)} />
          </Card>
        </>
      )}
    </Loaded>
  );
}

function SourcesCard({ holidays: { region, sources, synced_at } }: { holidays: Holidays }) {
  const now = useNow();
  const refresh = useMutation({
    mutationFn: syncCalendar,
    onSuccess({ errors }) {
      if (errors.length === 0) toast.success("Kalender aktualisiert");
      else toast.error("Kalender nicht vollständig aktualisiert", errors.join(" · "));
    },
    onError: (error) => toast.error("Kalender nicht aktualisiert", error),
    onSettled: () => queryClient.invalidateQueries(holidaysQuery),
  });
  return (
    <Card
      title="Feiertage und Schulferien"
      description={`${region.name} · aktualisiert: ${age(synced_at, now)}`}
      actions={
        <Button icon={RefreshCw} busy={refresh.isPending} onClick={() => refresh.mutate()}>
          Jetzt aktualisieren
        </Button>
      }
    >
      <div className="flex flex-col gap-2.5">
        {region.national_only && (
          <Callout
            tone="warn"
            action={
              <Button size="sm" onClick={() => navigate("settings", "market")}>
                Region wählen
              </Button>
            }
          >
            {region.how}
          </Callout>
        )}
        {sources.map((source) => (
          <SourceLine key={source.source} {...source} />
        ))}
      </div>
    </Card>
  );
}

function SourceLine({ source, ok, note }: CalendarSource) {
  return (
    <p className="flex flex-wrap items-center gap-x-3 text-[0.8125rem]">
      <span className="w-24 font-medium">{SOURCES[source] ?? source}</span>
      <span className="min-w-0 flex-1 basis-48 wrap-break-word text-muted">{note}</span>
      <Badge tone={ok ? "accent" : "warn"}>{ok ? "in Ordnung" : "gestört"}</Badge>
    </p>
  );
}
