import { useBoard } from "@/api/live";
import { collectNow, refreshActivity, type CollectNowAnswer } from "@/api/sync";
import { Button } from "@/components/Button";
import { toast } from "@/components/toast";
import { shortDate, type Night } from "@/lib/dates";
import { useMutation } from "@tanstack/react-query";
import { Radar, RefreshCw } from "lucide-react";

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
export function ReadNightButton({ night, town = false }: { night: Night; town?: boolean }) {
  const { collecting } = useBoard();
  const read = useMutation({
    mutationFn: (from: Night) => collectNow({ from, town }),
    onSuccess: announce,
    onError: (error) => toast.error("Nicht gelesen", error),
    onSettled: refreshActivity,
  });
  return (
    <Button
      icon={town ? Radar : RefreshCw}
      busy={read.isPending}
      disabled={collecting && !read.isPending}
      onClick={() => read.mutate(night)}
    >
      {town ? "Ganze Stadt lesen" : "Nacht neu lesen"}
    </Button>
  );
}
