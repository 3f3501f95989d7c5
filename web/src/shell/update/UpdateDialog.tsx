import { installUpdate, type UpdateStatus } from "@/api/update";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Dialog } from "@/components/Dialog";
import { ProgressBar } from "@/components/ProgressBar";
import { toast } from "@/components/toast";
import { useMutation } from "@tanstack/react-query";
import { Download } from "lucide-react";
import { INSTALL_STEPS } from "./updateState";
import { refreshUpdate } from "./useUpdate";

export function UpdateDialog({ status, onClose }: { status: UpdateStatus; onClose: () => void }) {
  const {
    phase,
    version,
    current,
    notes,
    message,
    error,
    installable,
    received = 0,
    total = 0,
  } = status;
  const step = INSTALL_STEPS[phase];
  const install = useMutation({
    mutationFn: installUpdate,
    onError: (failure) => toast.error("Nicht installiert", failure),
    onSettled: refreshUpdate,
  });

  return (
    <Dialog
      title={`Belvora ${version} ist da`}
      description={`Sie arbeiten mit Version ${current}. Nach der Installation startet Belvora von selbst neu.`}
      onClose={onClose}
      footer={
        <>
          <Button onClick={onClose}>{step ? "Ausblenden" : "Später"}</Button>
          <Button
            variant="primary"
            icon={Download}
            disabled={!installable}
            busy={install.isPending || !!step}
            onClick={() => install.mutate()}
          >
            {phase === "failed" ? "Erneut versuchen" : "Jetzt installieren"}
          </Button>
        </>
      }
    >
      {notes.length > 0 && (
        <ul className="flex list-disc flex-col gap-1.5 pl-5 marker:text-muted">
          {notes.map((note, index) => (
            <li key={index}>{note}</li>
          ))}
        </ul>
      )}
      {!installable && <Callout>Eine Entwicklungsversion aktualisiert sich nicht selbst.</Callout>}
      {phase === "failed" && (
        <Callout tone="danger" title="Das Update wurde nicht installiert">
          {message ?? error}
        </Callout>
      )}
      {step && (
        <div role="status" className="flex flex-col gap-2 text-muted">
          <ProgressBar
            label="Fortschritt des Updates"
            done={received}
            total={phase === "downloading" ? total : 0}
          />
          {message ?? step}
        </div>
      )}
    </Dialog>
  );
}
