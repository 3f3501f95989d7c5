import { queryOptions } from "@tanstack/react-query";
import { deleteJson, getJson, postJson } from "./http";
import { SETTINGS } from "./queryClient";

/** One of the hotel's own message templates. An empty `id` asks for a new one. */
export interface OfferTemplate {
  id: string;
  name: string;
  lang: string;
  body: string;
}

export const templatesQuery = queryOptions({
  queryKey: [SETTINGS, "offer-templates"],
  queryFn: () => getJson<OfferTemplate[]>("/api/offer/templates"),
});

export const saveTemplate = (template: OfferTemplate) =>
  postJson<OfferTemplate>("/api/offer/templates", template);

export const deleteTemplate = (id: string) =>
  deleteJson(`/api/offer/templates/${encodeURIComponent(id)}`);

/** The program keeps the offer preferences without looking inside them. */
export type StoredPrefs = Record<string, unknown>;

export const offerPrefsQuery = queryOptions({
  queryKey: [SETTINGS, "offer-prefs"],
  queryFn: () => getJson<StoredPrefs>("/api/offer/prefs"),
});

/** With `keepalive` the request outlives the page. */
export const saveOfferPrefs = (prefs: StoredPrefs, keepalive: boolean) =>
  postJson("/api/offer/prefs", prefs, { keepalive });
