import type { UpdatePhase, UpdateStatus } from "@/api/update";

const DAY_MS = 86_400_000;

/** The phases of an installation under way, in words. */
export const INSTALL_STEPS: Partial<Record<UpdatePhase, string>> = {
  waiting: "Wartet, bis die Synchronisierung fertig ist …",
  downloading: "Wird heruntergeladen …",
  checking: "Wird geprüft …",
  restarting: "Belvora startet neu …",
};

export function updatePaceMs(status: UpdateStatus | undefined, hidden: boolean): number {
  if (status && status.phase in INSTALL_STEPS) return 500;
  return hidden ? 120_000 : 20_000;
}

/** Names an offer; a dismissed dialog returns when the name changes. */
export const offerName = ({ version, opened }: UpdateStatus) => `${version}/${opened}`;

/** Since when the release checks fail, once that has lasted more than a day. */
export function longFailingSince({ error, failing_since_ms: since }: UpdateStatus, now: number) {
  return error && since != null && now - since > DAY_MS ? since : null;
}
