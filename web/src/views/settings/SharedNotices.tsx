import { queryClient, SETTINGS } from "@/api/queryClient";
import { decideLegacySettings } from "@/api/settings";
import type { SettingsSync } from "@/api/status";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { ConfirmDialog } from "@/components/ConfirmDialog";
import { toast } from "@/components/toast";
import { dateTime } from "@/lib/format";
import { useMutation } from "@tanstack/react-query";
import { useState } from "react";

/** What the user should know about the shared settings before editing them. */
export function SharedNotices({ sync }: { sync: SettingsSync }) {
  return (
    <>
      {!sync.editable && (
        <Callout tone="warn" title="Die gemeinsamen Einstellungen sind gesperrt">
          {sync.message}
        </Callout>
      )}
      {sync.legacy && <LegacyOffer setAside={sync.legacy} />}
    </>
  );
}

const DECISIONS = {
  take: {
    title: "Frühere Einstellungen übernehmen?",
    confirm: "Übernehmen",
    consequence: "Sie ersetzen die jetzigen Einstellungen auf allen Ihren Computern.",
    done: "Für alle Computer übernommen",
  },
  drop: {
    title: "Frühere Einstellungen verwerfen?",
    confirm: "Verwerfen",
    consequence: "Sie werden danach nicht mehr angeboten.",
    done: "Verworfen",
  },
};

type Decision = keyof typeof DECISIONS;

function LegacyOffer({ setAside }: { setAside: string }) {
  const [asked, setAsked] = useState<Decision | null>(null);
  const deciding = useMutation({
    mutationFn: (decision: Decision) => decideLegacySettings(decision === "take"),
    onSuccess: (_, decision) => toast.success(DECISIONS[decision].done),
    onError: (error) => toast.error("Das ging nicht", error),
    onSettled: () => queryClient.invalidateQueries({ queryKey: [SETTINGS] }),
  });
  return (
    <>
      <Callout
        title="Frühere Einstellungen dieses Computers"
        action={
          <div className="flex flex-wrap gap-2">
            <Button size="sm" disabled={deciding.isPending} onClick={() => setAsked("take")}>
              Für alle Computer übernehmen
            </Button>
            <Button size="sm" disabled={deciding.isPending} onClick={() => setAsked("drop")}>
              Nicht übernehmen
            </Button>
          </div>
        }
      >
        Ihre Computer teilen sich jetzt die Einstellungen. Die eigenen dieses Computers wurden am{" "}
        {dateTime(setAside)} beiseitegelegt.
      </Callout>
      {asked && (
        <ConfirmDialog
          title={DECISIONS[asked].title}
          confirm={DECISIONS[asked].confirm}
          onConfirm={() => deciding.mutate(asked)}
          onClose={() => setAsked(null)}
        >
          {DECISIONS[asked].consequence}
        </ConfirmDialog>
      )}
    </>
  );
}
