import type { Night } from "@/lib/dates";
import { useStore } from "@/lib/store";
import { keepPreviousData, useQuery } from "@tanstack/react-query";
import type { PricedClass } from "./board";
import { getJson } from "./http";
import { boardState } from "./live";
import { DATA, SETTINGS } from "./queryClient";

export interface Area {
  /** The platform's district id, which a house's `area` holds. */
  id: number;
  number: number;
  name: string;
  listing: string;
  hotels: number | null;
}

export interface Market {
  areas: Area[];
  city: { country: string; dest_id: string; label: string; name: string };
  country: string;
  currency: string;
  rev: number;
  /** "ganz Wien" */
  whole: string;
}

export interface MarketHotel {
  id: number;
  key: string;
  name: string;
  area: number | null;
  area_name: string | null;
  accommodation_type: number | null;
  lat: number | null;
  lon: number | null;
  stars: number | null;
  review_score: number | null;
  review_count: number | null;
  is_subject: boolean;
  is_compset: boolean;
  active: boolean;
  page_name: string | null;
}

export interface Competitor {
  hotel_key: string;
  name: string;
  area: number | null;
  area_name: string | null;
  stars: number | null;
  review_score: number | null;
  review_count: number | null;
  price: number;
  price_before: number | null;
  taxes_included: boolean;
  offer: string;
  meal_plan: string;
  cancel_policy: string;
  rooms_left: number | null;
  member_price: boolean;
  is_sold_out: boolean;
  read_at: string;
  distance_km: number | null;
  in_rule: boolean;
  comparable: boolean;
  plausible: boolean;
  counted: boolean;
}

/** How far a set of houses has been read for a night. */
export interface SetRead {
  read: boolean;
  whole: boolean;
  total: number | null;
  read_at: string | null;
}

export interface CompetitorList {
  rows: Competitor[];
  /** The rule's market in words. */
  market: string;
  rule: SetRead;
  town: SetRead;
  /** The class's price as a percentage of the price for two guests. */
  step: number;
}

async function getMarket(): Promise<Market> {
  const market = await getJson<Market>("/api/market");
  market.areas.sort((a, b) => a.name.localeCompare(b.name, "de"));
  return market;
}

/** The town with its areas by name; read again when the area list or the settings change. */
export function useMarket() {
  const rev = useStore(boardState).board?.market_rev;
  return useQuery({
    queryKey: [SETTINGS, "market", rev],
    queryFn: getMarket,
    placeholderData: keepPreviousData,
  });
}

export function areaName(market: Market | undefined, id: number | null): string {
  return market?.areas.find((area) => area.id === id)?.name ?? "Lage unbekannt";
}

/** Every house the collections have seen. */
export function useMarketHotels() {
  return useQuery({
    queryKey: [DATA, "hotels"],
    queryFn: () => getJson<MarketHotel[]>("/api/hotels"),
  });
}

export interface CompetitorQuery {
  date: Night;
  class: PricedClass;
  /** "city", or "a" and an area id. */
  scope: string;
  /** The first house when none is named. */
  property?: string;
}

export function useCompetitors(query: CompetitorQuery) {
  return useQuery({
    queryKey: [DATA, "competitors", query],
    queryFn: () => getJson<CompetitorList>("/api/competitors", { ...query }),
    placeholderData: keepPreviousData,
  });
}

/** The sign that stands next to an amount in the town's currency. */
export function useCurrencySign(): string {
  return useMarket().data?.currency === "CHF" ? "CHF" : "€";
}
