import type { BoardProperty } from "@/api/board";
import type { Market } from "@/api/market";
import type { OfferTemplate, StoredPrefs } from "@/api/offer";
import { localToday } from "@/lib/dates";
import { useStore } from "@/lib/store";
import { useNow } from "@/lib/timing";
import { useNights } from "@/shell/selection";
import { useMemo } from "react";
import { BUILT_IN_TEMPLATES, DEFAULT_TEMPLATE } from "./builtin";
import { enquiryStore, stayOf } from "./enquiry";
import { offerFacts } from "./facts";
import { computeFigures } from "./figures";
import { housePrefs, readPrefs, type HousePrefs } from "./prefs";
import { changePrefs, unsavedPrefs } from "./prefsSaver";
import { roomsOf } from "./rooms";
import { fillTemplate } from "./template/fill";
import { usableVariables } from "./template/ownVariables";
import { createWording } from "./words/wording";

export interface OfferSources {
  house: BoardProperty;
  market: Market;
  ownTemplates: OfferTemplate[];
  storedPrefs: StoredPrefs;
}

export type Offer = ReturnType<typeof useOffer>;

/** Joins the enquiry with the house's prices and preferences: all that the view's tabs show. */
export function useOffer({ house, market, ownTemplates, storedPrefs }: OfferSources) {
  const enquiry = useStore(enquiryStore);
  const prefs = useStore(unsavedPrefs) ?? readPrefs(storedPrefs);
  const today = localToday(useNow());
  const selectedNight = useNights().night;
  const rooms = useMemo(() => roomsOf(house), [house]);

  const own = housePrefs(prefs, house.key);
  const variables = usableVariables(own.variables);
  const templates = [
    ...BUILT_IN_TEMPLATES,
    ...ownTemplates.map((template) => ({ ...template, builtIn: false })),
  ];
  const figures = computeFigures(
    stayOf(enquiry, enquiry.arrival ?? selectedNight ?? today, rooms, own.extras),
  );

  return {
    today,
    enquiry,
    house,
    rooms,
    prefs,
    own,
    variables,
    templates,
    template: templates.find(({ id }) => id === enquiry.templateId) ?? DEFAULT_TEMPLATE,
    figures,
    money: createWording("de-DE", market.currency).money,

    changeOwn(change: Partial<HousePrefs>) {
      changePrefs({ ...prefs, houses: { ...prefs.houses, [house.key]: { ...own, ...change } } });
    },

    write({ body, lang }: Pick<OfferTemplate, "body" | "lang">) {
      const { guest, channel } = enquiry;
      const occasion = { guest, channel, today, hotel: house.name, city: market.city };
      const wording = createWording(lang, market.currency, prefs.words[lang]);
      return fillTemplate(body, offerFacts(figures, occasion, wording), variables, channel);
    },
  };
}
