import type { Night } from "@/lib/dates";
import { getJson, postJson } from "./http";
import type { BedLayout, UnitConfig } from "./settings";

// Money is in cents, instants are UTC texts.

export type Severity = "green" | "amber" | "red";
export type PriceAction = "RAISE" | "KEEP" | "LOWER";
/** The three room classes that the rule prices, as the board and the transfer name them. */
export type ClassCode = "ez" | "dz" | "tz";
export type PricedClass = "single" | "double" | "triple";

export interface Board {
  generated_at: string;
  last_updated: string | null;
  collecting: boolean;
  freshness: Freshness;
  stale: boolean;
  severity: Severity;
  headline: string;
  opportunity: number;
  market_rev: number;
  sync: SyncPlan;
  properties: BoardProperty[];
}

export interface Freshness {
  through: Night | null;
  days: number;
  total: number;
  near_days: number;
  near_minutes: number;
  far_minutes: number;
  /** One letter per night from today on: `c` current, `o` outdated, `u` never read. */
  nights: string;
  current: number;
  near_current: number;
}

export interface SyncPlan {
  auto: boolean;
  every_minutes: number;
  next_at: string | null;
  last_at: string | null;
  last_ok: boolean | null;
}

export interface BoardProperty {
  key: string;
  name: string;
  area: number | null;
  area_name: string | null;
  opportunity: number;
  urgent: number;
  review_score: number | null;
  sold_out_nights: number;
  /** The next 7 nights, the next 30, and all of them. */
  revenue: Revenue[];
  strategy: StrategyBrief;
  rooms: RoomInfo[];
  units: BoardUnit[];
  days: BoardDay[];
}

export interface Revenue {
  days: number;
  booked: number;
  expected: number;
  full: number;
  full_known: number;
  counted: number;
  known: number;
}

export interface Guards {
  ladder: boolean;
  unique: boolean;
  step: boolean;
  step_limit: number | null;
}

export interface StrategyBrief {
  set: boolean;
  name: string;
  description: string;
  stars: number[];
  include_unrated: boolean;
  areas: number[];
  radius_km: number | null;
  place: string;
  stars_de: string;
  guards: Guards;
  guards_de: string;
  errors: string[];
  priced: number;
  unpriced: number;
  held: number;
  ms: number;
  clock: boolean;
}

export interface RoomInfo {
  class: string;
  guests: number;
  count: number;
  beds: BedLayout[];
  beds_de: string | null;
}

export interface BoardUnit extends UnitConfig {
  /** How the price derives from the base class, in words. */
  rule: string;
  kind_label: string;
  beds_de: string | null;
}

export interface BoardDay extends Record<ClassCode, Cell> {
  date: Night;
  /** 0 is Sunday. */
  dow: number;
  lead: number;
  pressure: number;
  sold_out_ratio: number;
  event: string | null;
  calendar: CalendarMark[];
  signal: string | null;
  checked_at: string | null;
  /** In the order of the house's `units`. */
  units: UnitCell[];
}

export interface CalendarMark {
  label: string;
  kind: string;
  impact: number;
}

export interface Cell {
  /** IST */
  own: number | null;
  /** SOLL */
  target: number | null;
  action: PriceAction;
  delta: number;
  opp: number;
  conf: number;
  sev: Severity;
  cheapest: number | null;
  median: number | null;
  n: number;
  rank: number | null;
  why: string | null;
  sold_out: boolean;
  sells: boolean;
  basis: "rule" | "hand" | "unpriced";
  avail: number | null;
  total: number | null;
  expected_occ: number | null;
  reference: string | null;
  ref_rank: number | null;
  ref_n: number | null;
  /** False when the market was read only up to this price, so the rank is a lower bound. */
  ref_certain: boolean;
  ref_scope: string | null;
  goal: number | null;
  goal_label: string | null;
  limit: string | null;
  ladder: number | null;
  rev_booked: number | null;
  rev_expected: number | null;
  rev_full: number | null;
  manual: number | null;
  rule: number | null;
}

export interface UnitCell {
  id: string;
  target: number | null;
  base: number | null;
  held: "floor" | "ceiling" | null;
  rev_full: number | null;
  avail: number | null;
  manual: number | null;
  rule: number | null;
}

/** A price set by hand for a class code or a unit id; `null` returns the cell to the rule. */
export interface HandPrice {
  date: Night;
  room: string;
  price: number | null;
}

export const getBoard = () => getJson<Board>("/api/board");

export const setHandPrices = (house: string, cells: HandPrice[]) =>
  postJson("/api/prices/manual", { house, cells });
