import { offerPrefsQuery, saveOfferPrefs } from "@/api/offer";
import { queryClient } from "@/api/queryClient";
import { toast } from "@/components/toast";
import { createStore } from "@/lib/store";
import type { OfferPrefs } from "./prefs";

const SAVE_DELAY_MS = 500;

/** Changes that the program has not confirmed. They are shown in place of whatever is loaded meanwhile. */
export const unsavedPrefs = createStore<OfferPrefs | null>(null);

let timer: ReturnType<typeof setTimeout> | undefined;

async function save({ leaving }: { leaving: boolean }): Promise<void> {
  clearTimeout(timer);
  const prefs = unsavedPrefs.get();
  if (!prefs) return;
  try {
    await saveOfferPrefs(prefs, leaving);
  } catch (error) {
    toast.error("Angebotseinstellungen nicht gespeichert", error);
    return;
  }
  await queryClient.cancelQueries(offerPrefsQuery);
  queryClient.setQueryData(offerPrefsQuery.queryKey, prefs);
  if (unsavedPrefs.get() === prefs) unsavedPrefs.set(null);
}

export function changePrefs(prefs: OfferPrefs): void {
  unsavedPrefs.set(prefs);
  clearTimeout(timer);
  timer = setTimeout(() => void save({ leaving: false }), SAVE_DELAY_MS);
}

addEventListener("pagehide", () => void save({ leaving: true }));
