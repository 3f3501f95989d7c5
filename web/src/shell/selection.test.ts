import type { Board } from "@/api/board";
import { boardState } from "@/api/live";
import { act, fireEvent, renderHook } from "@testing-library/react";
import { expect, test } from "vitest";
import { addDays } from "@/lib/dates";
import { chooseHouse, selectNight, useNights, useShownHouses } from "./selection";
import { useNightKeys } from "./useNightKeys";

function showBoard(keys: string[], firstNight = "2026-07-01") {
  const days = Array.from({ length: 10 }, (_, index) => ({ date: addDays(firstNight, index) }));
  const board = { properties: keys.map((key) => ({ key, days })) } as Board;
  act(() => boardState.set({ board, error: null }));
}

test("the chosen house is remembered, and ignored once it is gone", () => {
  showBoard(["a", "b", "c"]);
  const { result } = renderHook(() => useShownHouses().map(({ key }) => key));
  act(() => chooseHouse("b"));
  expect([result.current, localStorage.getItem("bv.hotel")]).toEqual([["b"], "b"]);
  showBoard(["a", "c"]);
  expect(result.current).toEqual(["a", "c"]);
});

test("a night that has left the board gives way to the nearest", () => {
  showBoard(["a"]);
  const { result } = renderHook(useNights);
  act(() => selectNight("2026-07-10"));
  showBoard(["a"], "2026-06-28");
  expect(result.current.night).toBe("2026-07-07");
});

test("keys walk the nights, but not from inside a field", () => {
  showBoard(["a"]);
  const { result } = renderHook(() => (useNightKeys(), useNights()));
  const field = document.body.appendChild(document.createElement("input"));
  const press = (key: string, shiftKey = false, target: Element = document.body) => {
    fireEvent.keyDown(target, { key, shiftKey });
    return result.current.index;
  };
  expect([
    press("Home"),
    press("ArrowRight"),
    press("ArrowRight", true),
    press("ArrowRight", true),
    press("ArrowLeft"),
    press("Home", false, field),
  ]).toEqual([0, 1, 8, 9, 8, 8]);
});
