import type { Board } from "@/api/board";
import { boardState } from "@/api/live";
import { queryClient, SETTINGS } from "@/api/queryClient";
import type { Config } from "@/api/settings";
import { navigate } from "@/shell/navigation";
import { QueryClientProvider } from "@tanstack/react-query";
import { act, configure, render, screen, waitFor } from "@testing-library/react";
import user from "@testing-library/user-event";
import { beforeEach, expect, test, vi } from "vitest";
import { draftStore } from "./draft";
import { newHotel } from "./hotels/defaults";
import { SettingsView } from "./SettingsView";

configure({ asyncUtilTimeout: 30_000 });

const VIENNA = { dest_id: "-1995499", name: "Wien", label: "Vienna, Austria", country: "at" };

function storedConfig(seq: number) {
  return {
    hotels: [
      {
        ...newHotel(),
        id: "alpenhof",
        name: "Alpenhof",
        stars: 3.5,
        strategy: { sql: `SELECT ${seq}` },
      },
    ],
    market: {
      region: "AT-9",
      compset: [],
      auto_compset_size: 18,
      auto_compset_star_tolerance: 1,
      horizon_days: 180,
      property_types: [204],
      excluded_property_types: [],
      price_band_factor: 3,
    },
    pricing: { min_move: 100, max_move: 20000, elasticity: -1.2, curve_window_days: 120 },
    collection: {
      outdated_after_minutes: 60,
      far_outdated_after_minutes: 360,
      near_days: 14,
      auto_sync_minutes: 60,
      fast_tabs: 3,
      fast_per_tab: 8,
      slow_chunk: 4,
      max_pages_per_cycle: 6000,
    },
    ui: {
      sidebar_width: 440,
      dashboard_width: 1380,
      dashboard_height: 900,
      sidebar_rows: 7,
      sidebar_min_confidence: 0.45,
      urgent_opportunity: 5000,
      urgent_lead_days: 21,
    },
    pms: { base_url: "https://pms.example", max_nights_per_run: 4000, max_change_ratio: 0 },
    shared: { seq, editable: true, legacy: null },
  };
}

let answers: Record<string, unknown>;
let posts: { path: string; body: Config }[];

beforeEach(() => {
  posts = [];
  answers = {
    "/api/config": storedConfig(1),
    "/api/market": { city: VIENNA, areas: [{ id: 4711, number: 1, name: "Altstadt" }] },
    "/api/pms/adapters": [{ id: "gastrix", name: "Gastrix", available: true }],
  };
  vi.stubGlobal("fetch", async (address: string, init?: RequestInit) => {
    const path = address.replace(/\?.*/, "");
    if (init?.method === "POST") posts.push({ path, body: JSON.parse(String(init.body ?? null)) });
    return Response.json(answers[path] ?? []);
  });
  queryClient.clear();
  draftStore.set(null);
  boardState.set({ board: { properties: [] as Board["properties"] } as Board, error: null });
  navigate("settings", "market");
  render(
    <QueryClientProvider client={queryClient}>
      <SettingsView />
    </QueryClientProvider>,
  );
});

const open = async (name: string) => user.click(await screen.findByRole("tab", { name }));
const save = () => user.click(screen.getByRole("button", { name: "Speichern" }));
const saved = () => waitFor(() => expect(draftStore.get()).toBeNull());

async function enter(label: string, text: string) {
  const input = await screen.findByLabelText(label);
  await user.clear(input);
  await user.type(input, text);
}

test("edits survive a reload and are posted in the version they began from, with the newest rule", async () => {
  await open("Hotels");
  await enter("Doppelzimmer: Preisrahmen bis", "129,90");
  await screen.findByRole("option", { name: "Altstadt" });
  await user.selectOptions(screen.getByLabelText("Lage"), "Altstadt");
  answers["/api/config"] = storedConfig(2);
  await act(() => queryClient.invalidateQueries({ queryKey: [SETTINGS] }));
  await waitFor(() => expect(queryClient.isFetching()).toBe(0));
  await save();
  await saved();

  const expected = storedConfig(1);
  expected.hotels[0]!.rooms[1]!.ceiling = 12_990;
  expected.hotels[0]!.area = 4711;
  expected.hotels[0]!.strategy.sql = "SELECT 2";
  expect(posts).toEqual([{ path: "/api/config", body: expected }]);
});

test("a town that the program would replace is not saved; a mended one goes with all four fields", async () => {
  await enter("Zielnummer", "Graz");
  await user.selectOptions(screen.getByLabelText("Land"), "Deutschland");
  await open("Preise");
  await save();
  expect(posts).toEqual([]);

  await enter("Zielnummer", "-42");
  await save();
  await saved();
  expect(posts[0]?.body.market).toMatchObject({
    city: { ...VIENNA, dest_id: "-42", country: "de" },
    region: "",
  });
});

test("a typed password is sent, followed by the link check, and then forgotten", async () => {
  await open("Hotelprogramm");
  await enter("Passwort", "geheim");
  await save();
  await waitFor(() =>
    expect(posts.map(({ path }) => path)).toEqual(["/api/config", "/api/pms/check"]),
  );
  expect(posts[0]?.body.hotels[0]?.pms.password).toBe("geheim");
  await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("Passwort").value).toBe(""));
});
