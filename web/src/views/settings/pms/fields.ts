import type { PmsConfig } from "@/api/settings";
import { SHARE, type FieldSpec } from "../form/fields";

export const TRANSFER_FIELDS: FieldSpec<PmsConfig>[] = [
  {
    kind: "switch",
    key: "enabled",
    label: "Preise ins Hotelprogramm übertragen",
    help: "Nach jedem Synchronisieren und bei jedem Handpreis. Aus: Belvora rechnet nur.",
  },
  {
    kind: "switch",
    key: "dry_run",
    label: "Probelauf",
    help: "Liest und prüft alles und berichtet, was sich ändern würde, schreibt aber keinen Preis.",
  },
];

export const LIMIT_FIELDS: FieldSpec<PmsConfig>[] = [
  {
    kind: "switch",
    key: "respect_band",
    label: "Preisrahmen prüfen",
    help: "Hält Preise außerhalb des Rahmens zurück, wo er als verbindlich eingestellt ist.",
  },
  {
    kind: "switch",
    key: "same_price_all_occupancies",
    label: "Gleicher Preis für alle Belegungen",
    help: "Schreibt den Preis in jede Ratenzeile der Kategorie statt nur in die erste.",
  },
  {
    ...SHARE,
    key: "max_change_ratio",
    label: "Größte Änderung eines Preises",
    help: "Ein Preis, der stärker vom IST abweicht, wird zurückgehalten.",
    range: [0.05, 5],
    empty: "unbegrenzt",
  },
  {
    kind: "number",
    key: "max_nights_per_run",
    label: "Änderungen je Übertragung",
    help: "Stehen mehr an, wird zur Sicherheit gar nichts geschrieben.",
    range: [1, 20_000],
    unit: "Preise",
  },
  {
    kind: "text",
    key: "base_url",
    label: "Adresse des Hotelprogramms",
    help: "Unter dieser Adresse meldet sich Belvora an. Leer gilt die Vorgabe.",
    check: ({ base_url }) =>
      !/^(https?:\/\/\S+)?$/i.test(base_url.trim()) && "Eine Adresse, die mit https:// beginnt.",
  },
];
