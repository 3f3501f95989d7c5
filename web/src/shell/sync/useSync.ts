import { isBusy, refreshActivity, startSync, stopSync, useActivity } from "@/api/sync";
import { toast } from "@/components/toast";
import { useMutation } from "@tanstack/react-query";

/** What runs now, and the commands that start and stop a sync. */
export function useSync() {
  const activity = useActivity();
  const start = useMutation({
    mutationFn: startSync,
    onError: (error) => toast.error("Nicht gestartet", error),
    onSettled: refreshActivity,
  });
  const stop = useMutation({
    mutationFn: stopSync,
    onError: (error) => toast.error("Nicht angehalten", error),
    onSettled: refreshActivity,
  });
  return { activity, running: isBusy(activity), start, stop };
}
