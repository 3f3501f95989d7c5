import { DATA } from "@/api/queryClient";
import { refreshActivity } from "@/api/sync";
import {
  getTransferPlan,
  getTransferStatus,
  startTransfer,
  type Change,
  type TransferStatus,
} from "@/api/transfer";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Dialog } from "@/components/Dialog";
import { Segmented } from "@/components/Segmented";
import { EmptyState, Loaded } from "@/components/States";
import { toast } from "@/components/toast";
import { followTransfer } from "@/domain/followTransfer";
import { counted } from "@/lib/format";
import { useMutation, useQuery } from "@tanstack/react-query";
import { CircleCheck, Send } from "lucide-react";
import { useState } from "react";
import { navigate } from "../navigation";
import { ChangeTable, isUnchanged } from "./ChangeTable";
import { TransferSummary } from "./TransferSummary";

const PAGES = [
  { value: "preview", label: "Vorschau" },
  { value: "report", label: "Letzter Bericht" },
] as const;

const asRows = (changes: Change[]) => changes.map((change) => ({ change }));

export function TransferDialog({ onClose }: { onClose: () => void }) {
  const [page, setPage] = useState<"preview" | "report">("preview");
  const status = useQuery({
    queryKey: ["transfer"],
    queryFn: getTransferStatus,
    refetchInterval: 1_200,
    gcTime: 0,
  });
  const start = useMutation({
    mutationFn: startTransfer,
    onMutate: () => Date.now(),
    onSuccess: (_ack, _input, requestedAt) => {
      setPage("report");
      void followTransfer(requestedAt);
    },
    onError: (error) => toast.error("Nicht gestartet", error),
    onSettled: () => Promise.all([status.refetch(), refreshActivity()]),
  });
  const { ready, running, dry_run } = status.data ?? {};
  const connect = () => {
    onClose();
    navigate("settings", "pms");
  };

  return (
    <Dialog
      title="Übertragung ins Hotelprogramm"
      description="Schreibt die SOLL-Preise ins Hotelprogramm, ohne vorher den Markt zu lesen."
      size="lg"
      onClose={onClose}
      footer={
        <Button
          variant="primary"
          icon={Send}
          disabled={!ready}
          busy={start.isPending || running}
          onClick={() => start.mutate()}
        >
          {running ? "Wird übertragen …" : dry_run ? "Probelauf starten" : "Jetzt übertragen"}
        </Button>
      }
    >
      {ready === false && (
        <Callout
          title="Kein Hotelprogramm verbunden"
          action={
            <Button size="sm" onClick={connect}>
              Verbinden
            </Button>
          }
        >
          Es fehlt ein Zugang, oder die Übertragung ist ausgeschaltet.
        </Callout>
      )}
      {ready && dry_run && (
        <Callout>Der Probelauf ist eingeschaltet: Es wird nichts geschrieben.</Callout>
      )}
      <div>
        <Segmented label="Ansicht" value={page} options={PAGES} onChange={setPage} />
      </div>
      {page === "preview" ? (
        <Preview />
      ) : (
        <Loaded query={status}>{(data) => <LastReport status={data} />}</Loaded>
      )}
    </Dialog>
  );
}

function Preview() {
  const plan = useQuery({ queryKey: [DATA, "transfer-plan"], queryFn: getTransferPlan, gcTime: 0 });
  return (
    <Loaded query={plan}>
      {({ changes, blocked, unconnected }) => (
        <>
          {unconnected.length > 0 && (
            <Callout tone="warn" title="Nicht mit dem Hotelprogramm verknüpft">
              {unconnected.join(", ")}
            </Callout>
          )}
          {changes.length + blocked.length === 0 ? (
            <EmptyState icon={CircleCheck} title="Nichts zu übertragen" />
          ) : (
            <PlanSummary changes={changes} blocked={blocked.length} />
          )}
          <ChangeTable
            rows={asRows([...blocked, ...changes])}
            sent="wird übertragen"
            unchanged={UNCHANGED}
          />
        </>
      )}
    </Loaded>
  );
}

const UNCHANGED = "steht schon so";

function PlanSummary({ changes, blocked }: { changes: Change[]; blocked: number }) {
  const unchanged = changes.filter(isUnchanged).length;
  return (
    <p>
      {counted(changes.length - unchanged, "Preis wird", "Preise werden")} übertragen
      {unchanged > 0 && `, ${counted(unchanged, "steht", "stehen")} schon so im Hotelprogramm`}
      {blocked > 0 && `, ${blocked} abgelehnt`}.
    </p>
  );
}

function LastReport({ status: { running, last, last_error } }: { status: TransferStatus }) {
  return (
    <>
      {running && <Callout>Die Übertragung läuft; ihr Bericht erscheint hier.</Callout>}
      <TransferSummary report={last} error={last_error} />
      {last && (
        <ChangeTable
          rows={[...last.failed, ...asRows([...last.blocked, ...last.written])]}
          sent={last.dry_run ? "würde gesetzt" : "gesetzt"}
        />
      )}
    </>
  );
}
