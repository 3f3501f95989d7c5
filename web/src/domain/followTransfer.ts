import { getTransferStatus, type TransferReport, type TransferStatus } from "@/api/transfer";
import { toast } from "@/components/toast";
import { counted } from "@/lib/format";
import { sleep } from "@/lib/timing";

const PACE_MS = 1_200;
const GIVE_UP_MS = 600_000;
/** How long a transfer may take to show as running. */
const START_MS = 6_000;
/** Reports carry whole seconds. */
const CLOCK_SLACK_MS = 1_000;

const NOT_SENT = "Nicht ins Hotelprogramm übertragen";

function announceReport({ failed, dry_run, written, blocked, summary }: TransferReport): void {
  if (failed[0]) {
    toast.error(
      `${counted(failed.length, "Preis kam", "Preise kamen")} nicht ins Hotelprogramm`,
      failed[0].error,
    );
  } else if (dry_run) {
    toast.info("Probelauf: nichts eingetragen", { description: summary });
  } else if (written.length === 0 && blocked.length > 0) {
    toast.error(NOT_SENT, summary);
  } else {
    toast.success("Im Hotelprogramm eingetragen", { description: summary });
  }
}

function announce({ last, last_error }: TransferStatus, requestedAt: number): void {
  if (last && Date.parse(last.finished_at) >= requestedAt - CLOCK_SLACK_MS) announceReport(last);
  else if (last_error) toast.error(NOT_SENT, last_error);
}

let newest = 0;

/** Waits for the transfer that was asked for at `requestedAt` and tells the user how it ended. */
export async function followTransfer(requestedAt: number): Promise<void> {
  const mine = ++newest;
  const startedAt = Date.now();
  let seenRunning = false;

  while (Date.now() - startedAt < GIVE_UP_MS) {
    await sleep(PACE_MS);
    const status = await getTransferStatus().catch(() => null);
    if (mine !== newest) return;
    if (!status) continue;
    seenRunning ||= status.running;
    const mayStillStart = !seenRunning && Date.now() - startedAt < START_MS;
    if (!status.running && !mayStillStart) return announce(status, requestedAt);
  }
}
