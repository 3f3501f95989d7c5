import { getJson, postJson } from "./http";

export type UpdatePhase =
  "current" | "available" | "waiting" | "downloading" | "checking" | "restarting" | "failed";

/** Until the first release check the program sends only the required members. */
export interface UpdateStatus {
  phase: UpdatePhase;
  current: string;
  notes: string[];
  version?: string | null;
  published?: string | null;
  received?: number;
  total?: number;
  message?: string | null;
  error?: string | null;
  failing_since_ms?: number | null;
  /** Rises whenever the user asks to see the offer, from the tray for example. */
  opened?: number;
  updated_from?: string | null;
  installable?: boolean;
}

export const getUpdate = () => getJson<UpdateStatus>("/api/update");
export const checkForUpdate = (force: boolean) => postJson("/api/update/check", { force });
export const installUpdate = () => postJson("/api/update/install");
