import type { Night } from "@/lib/dates";
import { queryOptions } from "@tanstack/react-query";
import type { PricedClass } from "./board";
import { deleteJson, getJson, postJson } from "./http";
import { DATA, queryClient, SETTINGS } from "./queryClient";
import type { SettingsSync } from "./status";

export type BedLayout = "single" | "double" | "twin" | "double_single" | "three_singles";
export type UnitKind =
  | PricedClass
  | "twin"
  | "quadruple"
  | "family"
  | "suite"
  | "studio"
  | "apartment"
  | "dorm"
  | "bungalow"
  | "chalet"
  | "holiday_home"
  | "villa"
  | "mobile_home"
  | "tent";

/** Amounts are in cents, here as everywhere in the settings. */
export interface RoomConfig {
  class: string;
  count: number;
  floor: number;
  ceiling: number;
  variable_cost: number;
  standard: number;
  ladder_pct: number;
  beds: BedLayout[];
}

export interface UnitConfig {
  id: string;
  kind: UnitKind;
  name: string;
  guests: number;
  count: number;
  base: PricedClass;
  percent: number;
  plus: number;
  floor: number;
  ceiling: number;
  variable_cost: number;
  pms_category: string;
  beds: BedLayout[];
}

export interface PmsLogin {
  adapter: string;
  username: string;
  /** Always arrives empty; a text that is sent replaces the stored password. */
  password: string;
  password_set: boolean;
  /** The house has a complete login, its own or that of another house of the same account. */
  connected: boolean;
  object: string | null;
}

export interface HotelConfig {
  id: string;
  name: string;
  active: boolean;
  area: number | null;
  stars: number | null;
  booking_id: string | null;
  band_enforced: boolean;
  pms: PmsLogin;
  strategy: { sql: string };
  rooms: RoomConfig[];
  units: UnitConfig[];
}

export interface City {
  dest_id: string;
  name: string;
  label: string;
  country: string;
}

export interface MarketConfig {
  /** Absent for the default town; the market's answer always names the town. */
  city?: City;
  region?: string;
  compset: string[];
  auto_compset_size: number;
  auto_compset_star_tolerance: number;
  horizon_days: number;
  property_types: number[];
  excluded_property_types: number[];
}

export interface PricingConfig {
  min_move: number;
  max_move: number;
  elasticity: number;
  curve_window_days: number;
}

export interface CollectionConfig {
  reader: { machine: string; name: string } | null;
  outdated_after_minutes: number;
  near_days: number;
  fast_tabs: number;
  fast_per_tab: number;
  slow_chunk: number;
  far_outdated_after_minutes: number;
  auto_sync: boolean;
  auto_sync_minutes: number;
  max_pages_per_cycle: number;
  engine: "webview2" | "edge";
  browser_path: string | null;
}

export interface UiConfig {
  autostart: boolean;
  sidebar_width: number;
  sidebar_always_on_top: boolean;
  sidebar_dock_right: boolean;
  dashboard_width: number;
  dashboard_height: number;
  sidebar_rows: number;
  notify_on_red: boolean;
  sidebar_min_confidence: number;
  urgent_opportunity: number;
  urgent_lead_days: number;
}

export interface PmsConfig {
  enabled: boolean;
  base_url: string;
  max_nights_per_run: number;
  max_change_ratio: number;
  respect_band: boolean;
  same_price_all_occupancies: boolean;
  dry_run: boolean;
}

export interface Config {
  hotels: HotelConfig[];
  market: MarketConfig;
  pricing: PricingConfig;
  collection: CollectionConfig;
  ui: UiConfig;
  pms: PmsConfig;
  shared: SettingsSync;
}

export const configQuery = queryOptions({
  queryKey: [SETTINGS, "config"],
  queryFn: () => getJson<Config>("/api/config"),
});

/**
 * Saves the settings whole: whatever `config` lacks falls back to its default, the houses included.
 * `shared.seq` names the version that was edited, so changes made elsewhere since then survive.
 */
export async function saveConfig(config: Config): Promise<Config> {
  const saved = await postJson<Config>("/api/config", config);
  queryClient.setQueryData(configQuery.queryKey, saved);
  return saved;
}

export const decideLegacySettings = (take: boolean) => postJson("/api/settings/legacy", { take });

/** What the market asks for a kind of unit, against the house's price of its base class. */
export interface UnitHint {
  base_median: number | null;
  market_median: number | null;
  offers: number;
  percent: number | null;
  place: string;
  why: string | null;
}

export const unitHintQuery = (hotel: string, { kind, guests, base }: UnitConfig) =>
  queryOptions({
    queryKey: [DATA, "unit-hint", hotel, kind, guests, base],
    queryFn: () => getJson<UnitHint>("/api/units/hint", { hotel, kind, guests, base }),
  });

export interface AdapterInfo {
  id: string;
  name: string;
  available: boolean;
  note: string;
}

export const adaptersQuery = queryOptions({
  queryKey: ["pms-adapters"],
  queryFn: () => getJson<AdapterInfo[]>("/api/pms/adapters"),
});

export interface RoomLink {
  room: string;
  label: string;
  categories: string[];
  category_name: string;
  auto: boolean;
  rooms_here: number;
  rooms_there: number | null;
  problem: string | null;
}

/** How a house reaches the hotel system, as the last check or transfer found it. */
export interface Link {
  hotel: string;
  ok: boolean;
  message: string;
  object: string | null;
  account: string | null;
  object_name: string | null;
  choices: [id: string, name: string][];
  rooms: RoomLink[];
  unpriced: string[];
  checked_at: string;
}

export const linksQuery = queryOptions({
  queryKey: [DATA, "pms-links"],
  queryFn: () => getJson<Link[]>("/api/pms/links"),
});

/** Signs in to every account and works the links out again. */
export async function checkLinks(): Promise<Link[]> {
  const links = await postJson<Link[]>("/api/pms/check");
  queryClient.setQueryData(linksQuery.queryKey, links);
  return links;
}

export interface CalendarDay {
  date: Night;
  label: string;
  kind: string;
  /** The demand factor; 1 has no effect. */
  impact: number;
}

export interface CalendarSource {
  source: string;
  checked_at: string;
  ok: boolean;
  note: string;
}

export interface Holidays {
  region: { name: string; how: string; national_only: boolean };
  sources: CalendarSource[];
  synced_at: string | null;
  upcoming: CalendarDay[];
  own: CalendarDay[];
}

export const holidaysQuery = queryOptions({
  queryKey: [DATA, "holidays"],
  queryFn: () => getJson<Holidays>("/api/holidays"),
});

export const syncCalendar = () => postJson<{ errors: string[] }>("/api/calendar/sync");

export const addEvent = (event: { from: Night; to: Night; label: string; impact: number }) =>
  postJson("/api/calendar/events", event);

/** Removes one night of an own event, or without a date every night of that label. */
export const removeEvent = (label: string, date?: Night) =>
  deleteJson("/api/calendar/events", { label, date });
