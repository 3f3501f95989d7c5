import type { Config, HotelConfig } from "@/api/settings";
import { patchAt } from "@/lib/lists";
import { createStore } from "@/lib/store";

interface Draft {
  base: Config;
  edited: Config;
}

/**
 * Unsaved edits, with the settings they began from. While there are any, reloaded settings are not
 * shown; the save still names the version in `base`, and the program merges what changed since.
 */
export const draftStore = createStore<Draft | null>(null);

type Section = "market" | "pricing" | "collection" | "ui" | "pms";

export type Editor = ReturnType<typeof editorOf>;

/** The settings as shown, and the ways to change them. `saved` are those in effect. */
export function editorOf(saved: Config, draft: Draft | null) {
  const { base, edited: config } = draft ?? { base: saved, edited: saved };

  function edit(change: Partial<Config>) {
    const edited = { ...config, ...change };
    draftStore.set(JSON.stringify(edited) === JSON.stringify(base) ? null : { base, edited });
  }

  return {
    base,
    config,
    saved,
    dirty: draft !== null,
    section: <S extends Section>(name: S) => ({
      record: config[name],
      onChange: (change: Partial<Config[S]>) => edit({ [name]: { ...config[name], ...change } }),
    }),
    setHotels: (hotels: HotelConfig[]) => edit({ hotels }),
    editHotel: (index: number, change: Partial<HotelConfig>) =>
      edit({ hotels: patchAt(config.hotels, index, change) }),
  };
}

/**
 * The edited settings with the rules now in effect. The program forgets old versions, and a save
 * that began from one of those would undo every rule saved since.
 */
export function withCurrentRules(edited: Config, saved: Config): Config {
  const hotels = edited.hotels.map((hotel) => ({
    ...hotel,
    strategy: (saved.hotels.find(({ id }) => id === hotel.id) ?? hotel).strategy,
  }));
  return { ...edited, hotels };
}

/** Whether a save leaves the links to the hotel system in doubt. */
export function needsLinkCheck(before: Config, after: Config): boolean {
  const logins = ({ hotels }: Config) =>
    JSON.stringify(hotels.map(({ id, pms }) => [id, pms.adapter, pms.username, pms.object]));
  return (
    logins(before) !== logins(after) || after.hotels.some(({ pms }) => pms.password.trim() !== "")
  );
}
