import type { City, MarketConfig } from "@/api/settings";
import type { FieldSpec } from "../form/fields";

// The program replaces a town that fails one of these checks with its default town.
export const CITY_FIELDS: FieldSpec<City>[] = [
  {
    kind: "text",
    key: "name",
    label: "Stadt",
    help: "Der Name, wie er in Belvora und in Ihren Angeboten steht.",
    check: ({ name }) => !name.trim() && "Die Stadt braucht einen Namen.",
  },
  {
    kind: "choice",
    key: "country",
    label: "Land",
    help: "Bestimmt die Währung und die Feiertage.",
    options: [
      { value: "at", label: "Österreich" },
      { value: "de", label: "Deutschland" },
      { value: "ch", label: "Schweiz" },
      { value: "li", label: "Liechtenstein" },
    ],
  },
  {
    kind: "text",
    key: "label",
    label: "Bezeichnung auf der Buchungsplattform",
    help: "Wie die englische Suche der Plattform die Stadt nennt. Gesucht wird der Teil vor dem ersten Komma.",
    check: ({ label }) => !label.trim() && "Die Bezeichnung fehlt.",
  },
  {
    kind: "text",
    key: "dest_id",
    label: "Zielnummer",
    help: "Die Zahl hinter „dest_id=“ in der Adresse einer Suche nach Ihrer Stadt, samt Minuszeichen.",
    check: ({ dest_id }) => !/^-?\d+$/.test(dest_id.trim()) && "Eine ganze Zahl wie -1995499.",
  },
];

export const HORIZON_FIELDS: FieldSpec<MarketConfig>[] = [
  {
    kind: "number",
    key: "horizon_days",
    label: "Zeitraum",
    help: "So viele Nächte ab heute werden gelesen, bepreist und übertragen. Beim Verkürzen werden die Daten der späteren Nächte gelöscht.",
    range: [7, 180],
    unit: "Nächte",
  },
];

export const COMPSET_FIELDS: FieldSpec<MarketConfig>[] = [
  {
    kind: "number",
    key: "auto_compset_size",
    label: "Größe der automatischen Gruppe",
    help: "So viele Häuser wählt das Programm, solange Sie keine selbst wählen.",
    range: [0, 1000],
    unit: "Häuser",
  },
  {
    kind: "number",
    key: "auto_compset_star_tolerance",
    label: "Abweichung der Sterne",
    help: "So weit darf ein automatisch gewähltes Haus von Ihrer Kategorie abweichen.",
    range: [0, 5],
    format: { decimals: 2 },
    unit: "Sterne",
  },
];

/** The booking platform's kinds of accommodation. */
export const PROPERTY_TYPES = [
  { value: 204, label: "Hotel" },
  { value: 208, label: "Pension" },
  { value: 216, label: "B&B" },
  { value: 219, label: "Gasthof" },
  { value: 205, label: "Motel" },
  { value: 201, label: "Apartment" },
  { value: 203, label: "Hostel" },
];
