import { queryClient } from "@/api/queryClient";
import { checkForUpdate, getUpdate, type UpdateStatus } from "@/api/update";
import { toast } from "@/components/toast";
import { sleep } from "@/lib/timing";
import { useQuery } from "@tanstack/react-query";
import { useEffect } from "react";
import { updatePaceMs } from "./updateState";

const UPDATE = ["update"];
const ANNOUNCED_KEY = "bv.updated";
const CHECK_TAKES_MS = 2_000;

export const refreshUpdate = () => queryClient.invalidateQueries({ queryKey: UPDATE });

/** Wakes the release checker and fetches what it found. */
export async function lookForUpdate(force: boolean): Promise<void> {
  await checkForUpdate(force);
  await sleep(CHECK_TAKES_MS);
  await refreshUpdate();
}

export function useUpdate(): UpdateStatus | undefined {
  const { data } = useQuery({
    queryKey: UPDATE,
    queryFn: getUpdate,
    refetchInterval: (query) => updatePaceMs(query.state.data, document.hidden),
    refetchIntervalInBackground: true,
  });

  useEffect(() => {
    const onVisibility = () => {
      if (!document.hidden) lookForUpdate(false).catch(refreshUpdate);
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => document.removeEventListener("visibilitychange", onVisibility);
  }, []);

  const { current, updated_from } = data ?? {};
  useEffect(() => {
    // The program reports the replaced version for as long as it runs; a reload says it no more.
    if (!current || !updated_from || sessionStorage.getItem(ANNOUNCED_KEY) === current) return;
    sessionStorage.setItem(ANNOUNCED_KEY, current);
    toast.success(`Belvora wurde auf ${current} aktualisiert`, {
      description: `Version ${updated_from} wurde ersetzt; die neue Version läuft.`,
      durationMs: 12_000,
    });
  }, [current, updated_from]);

  return data;
}
