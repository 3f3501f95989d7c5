import type { Night } from "@/lib/dates";
import type { Guards, PriceAction, PricedClass } from "./board";
import { getText, postJson } from "./http";

/** A rule's header in words. */
export interface RuleHeader {
  name: string | null;
  description: string;
  guards: Guards;
  errors: string[];
  place: string;
  stars_de: string;
  kinds_de: string;
  guards_de: string;
}

export interface RuleToRead {
  sql: string;
  stars: number | null;
}

export interface PreviewRow {
  date: Night;
  room: PricedClass;
  basis: "rule" | "unpriced" | "hand";
  n: number;
  cheapest: number | null;
  p25: number | null;
  median: number | null;
  p75: number | null;
  event: string | null;
  ist: number | null;
  price: number;
  action: PriceAction;
  delta: number;
  wanted: number | null;
  limit: string | null;
  rank: number | null;
  of_n: number | null;
  why: string;
  avail: number | null;
  total: number | null;
}

export interface RulePreview {
  outcome: {
    errors: string[];
    priced: number;
    unpriced: number;
    held: number;
    ms: number;
    /** Questions to the market that the reads at hand could not answer for sure. */
    uncertain: number;
  };
  nights: PreviewRow[];
  moves: number;
  /** The rule reads the clock or chance, so its prices move by themselves. */
  clock: boolean;
}

export const readRules = (rules: RuleToRead[]) =>
  postJson<RuleHeader[]>("/api/rules/read", { rules });

export const previewRule = (hotel: string, sql: string) =>
  postJson<RulePreview>("/api/strategy/preview", { hotel, sql });

/** The manual in Markdown, followed by an excerpt of the house's data when one is named. */
export const getManual = (hotel?: string) => getText("/api/strategy/doc", { hotel });

export const saveManual = () =>
  postJson<{ path: string; name: string; folder: string }>("/api/strategy/doc/save");
