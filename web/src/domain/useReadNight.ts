import { collectNow, refreshActivity, type CollectNowAnswer } from "@/api/sync";
import { toast } from "@/components/toast";
import { shortDate, type Night } from "@/lib/dates";
import { useMutation } from "@tanstack/react-query";

function announce({ ok, timed_out, report }: CollectNowAnswer, night: Night): void {
  if (timed_out || !report) {
    toast.info("Dauert länger als erwartet", {
      description: "Es wird weiter gelesen; das Ergebnis erscheint von selbst.",
    });
  } else if (ok) {
    toast.success(`${shortDate(night)} ist neu gelesen`);
  } else {
    toast.error("Nicht gelesen", report.error ?? "Für diese Nacht kamen keine Preise an.");
  }
}

/** Reads one night's market now: what the rules need of it, or with `town` all of it. */
export function useReadNight(town: boolean) {
  return useMutation({
    mutationFn: (night: Night) => collectNow({ from: night, town }),
    onSuccess: announce,
    onError: (error) => toast.error("Nicht gelesen", error),
    onSettled: refreshActivity,
  });
}
