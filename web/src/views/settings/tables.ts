import type { CollectionConfig, PricingConfig, UiConfig } from "@/api/settings";
import { AMOUNT, MAX_AMOUNT, SHARE, type FieldSpec } from "./form/fields";

// The settings that need nothing but their field table.

const WEEK_MINUTES = 10_080;

export const PRICING_FIELDS: FieldSpec<PricingConfig>[] = [
  {
    ...AMOUNT,
    key: "min_move",
    label: "Kleinste Preisänderung",
    help: "Liegt der SOLL näher am IST, bleibt der Preis, wie er ist.",
    range: [0, 100_000],
  },
  {
    ...AMOUNT,
    key: "max_move",
    label: "Größter Preisschritt",
    help: "Gilt, wenn die Strategie den Schritt begrenzt (@step), ohne einen Betrag zu nennen.",
    range: [0, MAX_AMOUNT],
    empty: "unbegrenzt",
  },
  {
    kind: "number",
    key: "elasticity",
    label: "Preiselastizität",
    help: "Für Strategien, die mit Nachfrage rechnen. −1,2 heißt: 10 % mehr Preis kosten 12 % der Nachfrage.",
    range: [-4, -0.2],
    format: { decimals: 2 },
  },
  {
    kind: "number",
    key: "curve_window_days",
    label: "Buchungskurve lernen aus",
    help: "Aus so vielen vergangenen Tagen lernt Belvora, wie früh Ihre Gäste buchen.",
    range: [14, 730],
    unit: "Tagen",
  },
];

export const OPPORTUNITY_FIELDS: FieldSpec<UiConfig>[] = [
  {
    ...SHARE,
    key: "sidebar_min_confidence",
    label: "Mindestsicherheit",
    help: "Unsicherere Empfehlungen zählen nicht als offene Chance.",
    range: [0, 1],
  },
  {
    kind: "number",
    key: "sidebar_rows",
    label: "Chancen in der Kurzliste",
    help: "So viele offene Chancen nennt die Liste der Seitenleiste höchstens.",
    range: [1, 50],
  },
  {
    ...AMOUNT,
    key: "urgent_opportunity",
    label: "Dringend ab",
    help: "Ab diesem möglichen Mehrumsatz kann eine Chance dringend sein.",
    range: [0, MAX_AMOUNT],
  },
  {
    kind: "number",
    key: "urgent_lead_days",
    label: "Dringend innerhalb von",
    help: "Nur Nächte, die höchstens so weit entfernt sind, gelten als dringend.",
    range: [0, 365],
    unit: "Tagen",
  },
];

export const FRESHNESS_FIELDS: FieldSpec<CollectionConfig>[] = [
  {
    kind: "number",
    key: "outdated_after_minutes",
    label: "Nahe Nächte veralten nach",
    help: "Danach liest das nächste Synchronisieren sie neu.",
    range: [60, WEEK_MINUTES],
    unit: "Minuten",
  },
  {
    kind: "number",
    key: "far_outdated_after_minutes",
    label: "Spätere Nächte veralten nach",
    help: "Ihre Preise ändern sich langsamer, sie dürfen älter werden.",
    range: [180, WEEK_MINUTES],
    unit: "Minuten",
    check: (collection) =>
      collection.far_outdated_after_minutes < collection.outdated_after_minutes &&
      "Nicht kürzer als bei den nahen Nächten.",
  },
  {
    kind: "number",
    key: "near_days",
    label: "Nahe Nächte",
    help: "So viele Nächte ab heute werden zuerst und öfter gelesen.",
    range: [1, 180],
    unit: "Nächte",
  },
  {
    kind: "number",
    key: "auto_sync_minutes",
    label: "Abstand der Automatik",
    help: "So oft wird synchronisiert, wenn die Automatik eingeschaltet ist.",
    range: [1, 1440],
    unit: "Minuten",
  },
  {
    kind: "switch",
    key: "auto_sync",
    label: "Automatik",
    help: "Liest den Markt, rechnet und überträgt die Preise von selbst.",
  },
];

export const PACE_FIELDS: FieldSpec<CollectionConfig>[] = [
  {
    kind: "number",
    key: "fast_tabs",
    label: "Gleichzeitige Tabs",
    help: "So viele Tabs lesen die nahen Nächte nebeneinander.",
    range: [1, 4],
  },
  {
    kind: "number",
    key: "fast_per_tab",
    label: "Suchen je Tab",
    help: "So viele Suchen übernimmt ein Tab auf einmal.",
    range: [1, 16],
  },
  {
    kind: "number",
    key: "slow_chunk",
    label: "Paketgröße für spätere Nächte",
    help: "Nach so vielen Suchen folgt eine Pause von 30 bis 60 Sekunden.",
    range: [1, 10],
    unit: "Suchen",
  },
  {
    kind: "number",
    key: "max_pages_per_cycle",
    label: "Abrufe je Durchgang",
    help: "Nach so vielen Seiten endet das Lesen; der Rest folgt beim nächsten Mal.",
    range: [10, 50_000],
    unit: "Seiten",
  },
];

export const START_FIELDS: FieldSpec<UiConfig>[] = [
  {
    kind: "switch",
    key: "autostart",
    label: "Beim Anmelden starten",
    help: "Belvora läuft dann im Hintergrund, sobald Sie sich am Computer anmelden.",
  },
  {
    kind: "switch",
    key: "notify_on_red",
    label: "Bei rotem Status benachrichtigen",
    help: "Meldet sich, wenn etwas Ihre Aufmerksamkeit braucht.",
  },
];

const PIXELS = { kind: "number", unit: "Pixel", format: { decimals: 1 } } as const;

export const WINDOW_FIELDS: FieldSpec<UiConfig>[] = [
  {
    ...PIXELS,
    key: "dashboard_width",
    label: "Breite des Hauptfensters",
    help: "Höchstens so breit wie der Bildschirm.",
    range: [320, 10_000],
  },
  {
    ...PIXELS,
    key: "dashboard_height",
    label: "Höhe des Hauptfensters",
    help: "Höchstens so hoch wie der Bildschirm.",
    range: [240, 10_000],
  },
  {
    kind: "switch",
    key: "sidebar_dock_right",
    label: "Seitenleiste rechts",
    help: "Aus: sie steht am linken Rand des Bildschirms.",
  },
  {
    kind: "switch",
    key: "sidebar_always_on_top",
    label: "Seitenleiste im Vordergrund",
    help: "Sie bleibt über allen anderen Fenstern.",
  },
  {
    ...PIXELS,
    key: "sidebar_width",
    label: "Breite der Seitenleiste",
    help: "Höchstens der halbe Bildschirm.",
    range: [120, 10_000],
  },
];

export const BROWSER_FIELDS: FieldSpec<CollectionConfig>[] = [
  {
    kind: "choice",
    key: "engine",
    label: "Browser",
    help: "Damit liest Belvora den Markt und bedient das Hotelprogramm.",
    options: [
      { value: "webview2", label: "Unsichtbar im Hintergrund (empfohlen)" },
      { value: "edge", label: "Installierter Browser" },
    ],
  },
  {
    kind: "text",
    key: "browser_path",
    nullable: true,
    label: "Pfad des Browsers",
    help: "Die Programmdatei von Chromium, Chrome oder Edge.",
    placeholder: "automatisch suchen",
    shown: ({ engine }) => engine === "edge",
  },
];
