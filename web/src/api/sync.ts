import type { Night } from "@/lib/dates";
import { useQuery } from "@tanstack/react-query";
import { getJson, postJson } from "./http";
import { queryClient } from "./queryClient";
import type { CollectionReport } from "./status";
import type { TransferReport } from "./transfer";

export interface Activity {
  market: {
    reading: boolean;
    by: "hand" | "auto" | "night" | null;
    since: string | null;
    planned: number;
    done: number;
    failed: number;
    night: Night | null;
    left_secs: number | null;
  };
  reader: { name: string | null; here: boolean };
  stopping: boolean;
  last_market: CollectionReport | null;
  hotel_running: boolean;
  hotel_ready: boolean;
  last_hotel: TransferReport | null;
  hotel_error: string | null;
}

export interface CollectNowAnswer {
  ok: boolean;
  nights: number;
  landed: number;
  timed_out: boolean;
  report: CollectionReport | null;
}

export interface AutoSyncChange {
  on?: boolean;
  every_minutes?: number;
}

export const startSync = () => postJson("/api/sync");
export const stopSync = () => postJson("/api/sync/stop");
export const setAutoSync = (change: AutoSyncChange) => postJson("/api/sync/auto", change);
/** Makes this computer the one that reads the market for all others. */
export const readHere = () => postJson("/api/sync/reader");

export function collectNow({
  from,
  to = from,
  town = false,
}: {
  from: Night;
  to?: Night;
  town?: boolean;
}) {
  return postJson<CollectNowAnswer>("/api/collect-now", { from, to, town });
}

export function isBusy(activity: Activity | undefined): boolean {
  return !!activity && (activity.market.reading || activity.hotel_running);
}

export function activityPaceMs(activity: Activity | undefined, hidden: boolean): number {
  return (isBusy(activity) ? 1_000 : 6_000) * (hidden ? 5 : 1);
}

const ACTIVITY = ["activity"];

/** What the program is doing now; polled while any component shows it. */
export function useActivity(): Activity | undefined {
  return useQuery({
    queryKey: ACTIVITY,
    queryFn: () => getJson<Activity>("/api/activity"),
    refetchInterval: (query) => activityPaceMs(query.state.data, document.hidden),
    refetchIntervalInBackground: true,
    refetchOnWindowFocus: "always",
  }).data;
}

export const refreshActivity = () => queryClient.invalidateQueries({ queryKey: ACTIVITY });
