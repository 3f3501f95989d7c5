import type { Board, BoardProperty } from "@/api/board";
import { useBoard } from "@/api/live";
import { daysBetween, type Night } from "@/lib/dates";
import { createStore, useStore } from "@/lib/store";
import { useMemo } from "react";

const HOUSE_KEY = "bv.hotel";

const chosenKey = createStore(localStorage.getItem(HOUSE_KEY));
const wantedNight = createStore<Night | null>(null);

/** Narrows the views to one house; null shows all. */
export function chooseHouse(key: string | null): void {
  if (key === null) localStorage.removeItem(HOUSE_KEY);
  else localStorage.setItem(HOUSE_KEY, key);
  chosenKey.set(key);
}

/** The chosen house, as long as the board has it. */
export function useChosenHouse(): BoardProperty | undefined {
  const key = useStore(chosenKey);
  return useBoard().properties.find((house) => house.key === key);
}

export function useShownHouses(): BoardProperty[] {
  const all = useBoard().properties;
  const chosen = useChosenHouse();
  return useMemo(() => (chosen ? [chosen] : all), [chosen, all]);
}

/** Every night that some house shows, ascending. */
export function nightsOf(houses: Board["properties"]): Night[] {
  return [...new Set(houses.flatMap((house) => house.days.map((day) => day.date)))].sort();
}

export function nearestNight(nights: Night[], wanted: Night | null): Night | undefined {
  if (wanted === null || nights.length === 0) return nights[0];
  const distance = (night: Night) => Math.abs(daysBetween(wanted, night));
  return nights.reduce((best, night) => (distance(night) < distance(best) ? night : best));
}

export const selectNight: (night: Night) => void = wantedNight.set;

/** The board's nights and the selected one, which is undefined only when there are none. */
export function useNights() {
  const houses = useBoard().properties;
  const wanted = useStore(wantedNight);
  const nights = useMemo(() => nightsOf(houses), [houses]);
  const night = useMemo(() => nearestNight(nights, wanted), [nights, wanted]);
  const index = night ? nights.indexOf(night) : 0;

  const step = (count: number) => {
    const next = nights[Math.max(0, Math.min(nights.length - 1, index + count))];
    if (next) selectNight(next);
  };
  return { nights, night, index, step };
}
