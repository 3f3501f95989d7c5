import { setHandPrices, type HandPrice } from "@/api/board";
import { loadBoard } from "@/api/live";
import { dismissToast, toast } from "@/components/toast";
import { counted } from "@/lib/format";
import { createStore } from "@/lib/store";
import { followTransfer } from "./followTransfer";

export interface HandEdit extends HandPrice {
  /** The hand price that the cell had, which an undo brings back. */
  before: number | null;
}

/** The edits that the board does not show yet, oldest first. */
export const pendingEdits = createStore<{ house: string; edits: HandEdit[] }[]>([]);

let queue = Promise.resolve();
/** Only the newest edit can be undone: an older undo would overwrite what came after it. */
let undoNotice = 0;

function titleOf(edits: HandEdit[]): string {
  const prices = counted(edits.length, "Preis", "Preise");
  return edits.every(({ price }) => price === null)
    ? `${prices} zurück auf der Regel`
    : `${prices} von Hand gesetzt`;
}

async function send(house: string, edits: HandEdit[], isUndo: boolean): Promise<void> {
  const requestedAt = Date.now();
  const ack = await setHandPrices(
    house,
    edits.map(({ date, room, price }) => ({ date, room, price })),
  );
  const sending = ack.action === "sending";
  if (sending) void followTransfer(requestedAt);

  const inverse = edits.map((edit) => ({ ...edit, price: edit.before, before: edit.price }));
  dismissToast(undoNotice);
  undoNotice = toast.success(isUndo ? "Rückgängig gemacht" : titleOf(edits), {
    description: sending
      ? "Wird ins Hotelprogramm übertragen …"
      : "Gespeichert; beim nächsten Synchronisieren im Hotelprogramm.",
    action: isUndo ? undefined : { label: "Rückgängig", run: () => enqueue(house, inverse, true) },
  });
}

function enqueue(house: string, edits: HandEdit[], isUndo: boolean): void {
  const entry = { house, edits };
  pendingEdits.set([...pendingEdits.get(), entry]);
  queue = queue.then(async () => {
    await send(house, edits, isUndo).catch((error) => toast.error("Nicht gespeichert", error));
    await loadBoard();
    pendingEdits.set(pendingEdits.get().filter((other) => other !== entry));
  });
}

/** Saves the edits that change something, in the order of the calls, and offers to undo them. */
export function saveHandPrices(house: string, edits: HandEdit[]): void {
  const changing = edits.filter(({ price, before }) => price !== before);
  if (changing.length > 0) enqueue(house, changing, false);
}
