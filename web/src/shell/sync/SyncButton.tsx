import type { Activity } from "@/api/sync";
import { Button } from "@/components/Button";
import { ProgressBar } from "@/components/ProgressBar";
import { CircleStop, RefreshCw } from "lucide-react";
import { useSync } from "./useSync";

/** Starts a sync, or stops the one that runs. `compact` leaves only the icon. */
export function SyncButton({ compact }: { compact: boolean }) {
  const { activity, running, start, stop } = useSync();
  const stopping = running && !!activity?.stopping;
  const command = running ? stop : start;
  const label = stopping
    ? "Hält an …"
    : running
      ? "Synchronisierung anhalten"
      : "Preise synchronisieren";
  const trouble = activity && !running && lastTrouble(activity);

  return (
    <div className="flex flex-col gap-2">
      <Button
        variant={running ? "secondary" : "primary"}
        icon={running ? CircleStop : RefreshCw}
        busy={command.isPending || stopping}
        aria-label={label}
        title={compact ? label : undefined}
        onClick={() => command.mutate()}
      >
        {compact ? null : label}
      </Button>
      {activity && running && <Progress activity={activity} compact={compact} />}
      {trouble && !compact && (
        <p className="text-xs text-danger">{trouble} Mehr unter „Aktivität“.</p>
      )}
    </div>
  );
}

function lastTrouble({ last_market, hotel_error, last_hotel }: Activity): string | null {
  if (last_market?.status === "failed") return "Der Markt ließ sich nicht lesen.";
  if (hotel_error) return "Die Übertragung ist fehlgeschlagen.";
  if (last_hotel?.failed.length) return "Nicht alle Preise kamen ins Hotelprogramm.";
  return null;
}

function progressText({ reading, planned, done, left_secs }: Activity["market"]): string {
  if (!reading) return "Abgleich mit dem Hotelprogramm …";
  if (planned === 0) return "Wird vorbereitet …";
  const left = left_secs === null ? "" : ` · noch etwa ${Math.ceil(left_secs / 60)} Min`;
  return `${done} von ${planned} Suchen${left}`;
}

function Progress({ activity: { market }, compact }: { activity: Activity; compact: boolean }) {
  return (
    <>
      <ProgressBar
        label="Fortschritt der Synchronisierung"
        done={market.done}
        total={market.reading ? market.planned : 0}
      />
      {!compact && <p className="text-xs text-muted tabular-nums">{progressText(market)}</p>}
    </>
  );
}
