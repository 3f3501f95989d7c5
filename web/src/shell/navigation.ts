import { createStore } from "@/lib/store";

export type ViewId = "overview" | "calendar" | "strategy" | "offer" | "competitors" | "settings";

/** The tabs of the settings. */
export type SettingsSection =
  "market" | "hotels" | "pms" | "calendar" | "pricing" | "collection" | "computer";

/** Where the user is. Every `navigate` makes a new object, so an effect on it runs each time. */
export const place = createStore<{ view: ViewId; section?: SettingsSection }>({ view: "overview" });

export function navigate(view: ViewId, section?: SettingsSection): void {
  place.set({ view, section });
}
