import type { Config } from "@/api/settings";
import type { SettingsSection } from "@/shell/navigation";
import type { ComponentType } from "react";
import { CalendarSection } from "./calendar/CalendarSection";
import type { Editor } from "./draft";
import { hasProblem } from "./form/fields";
import { hotelHasProblem } from "./hotels/fields";
import { HotelsSection } from "./hotels/HotelsSection";
import { CITY_FIELDS, COMPSET_FIELDS, HORIZON_FIELDS } from "./market/fields";
import { MarketSection } from "./market/MarketSection";
import { LIMIT_FIELDS } from "./pms/fields";
import { PmsSection } from "./pms/PmsSection";
import {
  FRESHNESS_FIELDS,
  OPPORTUNITY_FIELDS,
  PACE_FIELDS,
  PRICING_FIELDS,
  WINDOW_FIELDS,
} from "./tables";
import { CollectionSection, ComputerSection, PricingSection } from "./TableSections";

interface Section {
  value: SettingsSection;
  label: string;
  Panel: ComponentType<{ editor: Editor }>;
  /** Whether one of the section's inputs keeps the settings from being saved. */
  isFaulty?: (config: Config) => boolean;
}

export const SECTIONS: Section[] = [
  {
    value: "market",
    label: "Markt",
    Panel: MarketSection,
    isFaulty: ({ market }) =>
      (market.city && hasProblem(CITY_FIELDS, market.city)) ||
      hasProblem([...HORIZON_FIELDS, ...COMPSET_FIELDS], market),
  },
  {
    value: "hotels",
    label: "Hotels",
    Panel: HotelsSection,
    isFaulty: ({ hotels }) => hotels.some(hotelHasProblem),
  },
  {
    value: "pms",
    label: "Hotelprogramm",
    Panel: PmsSection,
    isFaulty: ({ pms }) => hasProblem(LIMIT_FIELDS, pms),
  },
  { value: "calendar", label: "Termine", Panel: CalendarSection },
  {
    value: "pricing",
    label: "Preise",
    Panel: PricingSection,
    isFaulty: ({ pricing, ui }) =>
      hasProblem(PRICING_FIELDS, pricing) || hasProblem(OPPORTUNITY_FIELDS, ui),
  },
  {
    value: "collection",
    label: "Erfassung",
    Panel: CollectionSection,
    isFaulty: ({ collection }) => hasProblem([...FRESHNESS_FIELDS, ...PACE_FIELDS], collection),
  },
  {
    value: "computer",
    label: "Dieser Computer",
    Panel: ComputerSection,
    isFaulty: ({ ui }) => hasProblem(WINDOW_FIELDS, ui),
  },
];
