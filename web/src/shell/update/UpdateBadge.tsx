import type { UpdateStatus } from "@/api/update";
import { Button } from "@/components/Button";
import { toast } from "@/components/toast";
import { dateTime } from "@/lib/format";
import { useNow } from "@/lib/timing";
import { useMutation } from "@tanstack/react-query";
import { Download, TriangleAlert } from "lucide-react";
import { useState } from "react";
import { UpdateDialog } from "./UpdateDialog";
import { longFailingSince, offerName } from "./updateState";
import { lookForUpdate, useUpdate } from "./useUpdate";

export function UpdateBadge() {
  const status = useUpdate();
  const [dismissed, setDismissed] = useState<string>();
  if (!status) return null;
  if (status.phase === "current") return <FailingChecks status={status} />;
  return (
    <>
      <Button size="sm" variant="primary" icon={Download} onClick={() => setDismissed(undefined)}>
        Update {status.version}
      </Button>
      {dismissed !== offerName(status) && (
        <UpdateDialog status={status} onClose={() => setDismissed(offerName(status))} />
      )}
    </>
  );
}

function FailingChecks({ status }: { status: UpdateStatus }) {
  const since = longFailingSince(status, useNow());
  const check = useMutation({
    mutationFn: () => lookForUpdate(true),
    onError: (error) => toast.error("Nicht nach Updates gesucht", error),
  });
  if (since === null) return null;
  return (
    <Button
      size="sm"
      icon={TriangleAlert}
      busy={check.isPending}
      title={`Die Suche nach Updates schlägt seit ${dateTime(since)} fehl: ${status.error}\nEin Klick sucht erneut.`}
      onClick={() => check.mutate()}
    >
      Updates
    </Button>
  );
}
