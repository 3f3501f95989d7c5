import type { Severity } from "./board";
import { getJson } from "./http";

export interface SettingsSync {
  state: "newer" | "offline" | "local" | "sending" | "synced" | "";
  message: string;
  seq: number;
  editable: boolean;
  rev: number | null;
  saved_at: string | null;
  saved_by: string | null;
  pending_since: string | null;
  legacy: string | null;
}

export interface SourceHealth {
  source: string;
  enabled: boolean;
  last_success: string | null;
  last_error: string | null;
  consecutive_failures: number;
  success_rate: number;
  observations_last_run: number;
}

export interface CollectionReport {
  scope: string;
  started_at: string;
  finished_at: string;
  elapsed_ms: number;
  nights: number;
  nights_read: number;
  nights_landed: number;
  failed: number;
  prices: number;
  status: string;
  error: string | null;
  refused: boolean;
}

export interface AppStatus {
  severity: Severity;
  last_updated: string | null;
  collecting: boolean;
  last_collection: CollectionReport | null;
  headline: string;
  open_opportunities: number;
  total_opportunity: number;
  sources: SourceHealth[];
  stale: boolean;
  settings: SettingsSync;
}

export interface WaitAnswer {
  rev: number;
  live?: number;
  changed: boolean;
  status: AppStatus;
}

export const getStatus = () => getJson<AppStatus>("/api/status");

/** Answers when one of the two revisions has moved on, or after the server's longest wait. */
export const waitForChange = (rev: number, live: number) =>
  getJson<WaitAnswer>("/api/wait", { rev, live });

export const getLogTail = (lines = 80) => getJson<string[]>("/api/logs", { lines });
