import { createStore } from "@/lib/store";

export type ViewId = "overview" | "calendar" | "strategy" | "offer" | "competitors" | "settings";

/** The parts of the settings that other views send the user to. */
export type SettingsSection = "market" | "hotels" | "pms";

/** Where the user is. Every `navigate` makes a new object, so an effect on it runs each time. */
export const place = createStore<{ view: ViewId; section?: SettingsSection }>({ view: "overview" });

export function navigate(view: ViewId, section?: SettingsSection): void {
  place.set({ view, section });
}
