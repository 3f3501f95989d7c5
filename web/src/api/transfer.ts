import type { Night } from "@/lib/dates";
import type { ClassCode } from "./board";
import { getJson, postJson } from "./http";

export type Verdict = "outside_band" | "too_big" | "impossible" | "category_taken";

export interface Change {
  property_key: string;
  property_name: string;
  date: Night;
  class: ClassCode;
  /** The price the hotel system showed; null in a preview. */
  from: number | null;
  /** The price the planning compared with. */
  reference: number | null;
  to: number;
  original?: number;
  blocked: Verdict | null;
  unit?: { id: string; name: string; category: string; guests: number };
}

export interface TransferReport {
  started_at: string;
  finished_at: string;
  dry_run: boolean;
  from: Night;
  to: Night;
  houses: string[];
  written: Change[];
  blocked: Change[];
  failed: { change: Change; error: string }[];
  notes: string[];
  summary: string;
}

export interface TransferStatus {
  running: boolean;
  ready: boolean;
  dry_run: boolean;
  last: TransferReport | null;
  last_error: string | null;
}

export interface TransferPlan {
  generated_at: string;
  from: Night;
  to: Night;
  changes: Change[];
  blocked: Change[];
  /** Names of the houses without a link to the hotel system. */
  unconnected: string[];
}

export const getTransferStatus = () => getJson<TransferStatus>("/api/pms/status");
export const getTransferPlan = () => getJson<TransferPlan>("/api/pms/preview");
export const startTransfer = () => postJson("/api/pms/sync");
