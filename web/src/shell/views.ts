import { CalendarView } from "@/views/calendar/CalendarView";
import { CompetitorsView } from "@/views/competitors/CompetitorsView";
import { OfferView } from "@/views/offer/OfferView";
import { OverviewView } from "@/views/overview/OverviewView";
import { SettingsView } from "@/views/settings/SettingsView";
import { StrategyView } from "@/views/strategy/StrategyView";
import {
  CalendarDays,
  ChartNoAxesColumn,
  LayoutDashboard,
  MessageSquareText,
  Settings,
  SquareFunction,
  type LucideIcon,
} from "lucide-react";
import type { ComponentType } from "react";
import type { ViewId } from "./navigation";

export interface View {
  id: ViewId;
  label: string;
  hint: string;
  icon: LucideIcon;
  Content: ComponentType;
  /** The header's house chooser narrows this view. */
  perHouse?: boolean;
}

export const VIEWS: View[] = [
  {
    id: "overview",
    label: "Übersicht",
    hint: "Was ist jetzt zu tun",
    icon: LayoutDashboard,
    Content: OverviewView,
    perHouse: true,
  },
  {
    id: "calendar",
    label: "Kalender",
    hint: "Der ganze Zeitraum",
    icon: CalendarDays,
    Content: CalendarView,
    perHouse: true,
  },
  {
    id: "strategy",
    label: "Strategie",
    hint: "Die Regel, die jede Nacht den Preis macht",
    icon: SquareFunction,
    Content: StrategyView,
    perHouse: true,
  },
  {
    id: "offer",
    label: "Angebot",
    hint: "Preis für einen Gast",
    icon: MessageSquareText,
    Content: OfferView,
  },
  {
    id: "competitors",
    label: "Wettbewerb",
    hint: "Wer liegt wo",
    icon: ChartNoAxesColumn,
    Content: CompetitorsView,
    perHouse: true,
  },
  {
    id: "settings",
    label: "Einstellungen",
    hint: "Markt, Hotels, Hotelprogramm",
    icon: Settings,
    Content: SettingsView,
  },
];
