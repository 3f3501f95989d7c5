import type { PricedClass } from "@/api/board";
import type { HotelConfig, RoomConfig, UnitConfig } from "@/api/settings";
import { AMOUNT, hasProblem, MAX_AMOUNT, type FieldSpec, type NumberSpec } from "../form/fields";
import { CLASSES, KIND_OPTIONS, PRICED_CLASSES, roomOf } from "./defaults";

export const HOTEL_FIELDS: FieldSpec<HotelConfig>[] = [
  {
    kind: "text",
    key: "name",
    label: "Name des Hotels",
    help: "Am besten wie im Hotelprogramm: dort wird das Haus an seinem Namen erkannt.",
    check: ({ name }) => !name.trim() && "Das Hotel braucht einen Namen.",
  },
  {
    kind: "choice",
    key: "stars",
    label: "Sterne",
    help: "Bestimmt, mit welchen Kategorien verglichen wird, solange die Strategie keine nennt.",
    options: [
      { value: null, label: "keine" },
      ...[1, 2, 3, 4, 5].map((stars) => ({ value: stars, label: `${stars} ★` })),
    ],
  },
  {
    kind: "text",
    key: "booking_id",
    nullable: true,
    label: "Marktnummer",
    help: "Die Nummer Ihres Hauses auf der Buchungsplattform. Damit erkennt Belvora es im Markt und kennt seinen Standort.",
    check: ({ booking_id }) => !/^\d*$/.test(booking_id?.trim() ?? "") && "Nur Ziffern.",
  },
];

export const ACTIVE_FIELD: FieldSpec<HotelConfig> = {
  kind: "switch",
  key: "active",
  label: "Aktiv",
  help: "Ein pausiertes Hotel behält alle Einstellungen, bekommt aber keine Preise.",
};

export const BAND_FIELD: FieldSpec<HotelConfig> = {
  kind: "switch",
  key: "band_enforced",
  label: "Preisrahmen verbindlich",
  help: "Aus: der Rahmen ist Orientierung, den Preis bestimmt der Markt. An: kein Preis außerhalb des Rahmens.",
};

const LADDER = {
  kind: "number",
  key: "ladder_pct",
  label: "Preisstufe",
  help: "Preis in Prozent des Bezugszimmers, wenn die Strategie die Zimmer staffelt.",
  unit: "%",
} as const;

const ROOM_FIELDS: NumberSpec<RoomConfig>[] = [
  {
    kind: "number",
    key: "count",
    label: "Anzahl",
    help: "0, wenn Sie diese Zimmerart nicht haben.",
    range: [0, 10_000],
  },
  {
    ...AMOUNT,
    key: "floor",
    label: "Preisrahmen von",
    help: "Ihr üblicher Mindestpreis je Nacht.",
    range: [0, MAX_AMOUNT],
  },
  {
    ...AMOUNT,
    key: "ceiling",
    label: "Preisrahmen bis",
    help: "Ihr üblicher Höchstpreis je Nacht.",
    range: [0, MAX_AMOUNT],
    check: ceilingProblem,
  },
  {
    ...AMOUNT,
    key: "variable_cost",
    label: "Kosten je Nacht",
    help: "Was ein belegtes Zimmer kostet: Reinigung, Wäsche, Energie.",
    range: [0, MAX_AMOUNT],
  },
  {
    ...AMOUNT,
    key: "standard",
    label: "Standardpreis",
    help: "Ihr Listenpreis, auf den die Strategie zurückgreifen kann.",
    range: [0, MAX_AMOUNT],
    empty: "keiner",
  },
];

function ceilingProblem({ floor, ceiling }: { floor: number; ceiling: number }) {
  return floor >= ceiling && floor < MAX_AMOUNT && "Muss über dem Mindestpreis liegen.";
}

/** The class whose price the others are staggered from. */
function referenceClass(hotel: HotelConfig): PricedClass {
  return (
    (["double", "triple", "single"] as const).find(
      (candidate) => roomOf(hotel, candidate).count > 0,
    ) ?? "double"
  );
}

/** The numbers of one room class. Which ladder steps count depends on the classes the house sells. */
export function roomFields(hotel: HotelConfig, roomClass: PricedClass): NumberSpec<RoomConfig>[] {
  const reference = referenceClass(hotel);
  const smaller = CLASSES[roomClass].guests < CLASSES[reference].guests;
  const shown = ({ count }: RoomConfig) => count > 0 && roomClass !== reference;
  const ladder: NumberSpec<RoomConfig> = smaller
    ? { ...LADDER, shown, range: [50, 100], empty: "95" }
    : { ...LADDER, shown, range: [100, 300], empty: "113" };
  return [...ROOM_FIELDS, ladder];
}

export const UNIT_FIELDS: FieldSpec<UnitConfig>[] = [
  {
    kind: "text",
    key: "name",
    label: "Name",
    help: "Wie die Zimmerart bei Ihnen heißt.",
    maxLength: 60,
  },
  {
    kind: "choice",
    key: "kind",
    label: "Art",
    help: "Womit sie im Markt verglichen und wie sie in fremdsprachigen Angeboten genannt wird.",
    options: KIND_OPTIONS,
  },
  {
    kind: "number",
    key: "count",
    label: "Anzahl",
    help: "Wie viele Sie davon haben.",
    range: [0, 10_000],
  },
  {
    kind: "number",
    key: "guests",
    label: "Gäste",
    help: "Für wie viele Gäste der Preis gilt.",
    range: [1, 30],
  },
  {
    kind: "choice",
    key: "base",
    label: "Preis folgt dem",
    help: "Von diesem Zimmer wird der Preis jeder Nacht abgeleitet.",
    options: PRICED_CLASSES.map((value) => ({ value, label: CLASSES[value].label })),
  },
  {
    kind: "text",
    key: "pms_category",
    label: "Kategorie im Hotelprogramm",
    help: "Das Kürzel der Kategorie, die diesen Preis bekommt.",
    maxLength: 20,
    placeholder: "automatisch",
  },
  {
    kind: "number",
    key: "percent",
    label: "Aufschlag in Prozent",
    help: "Mit Minuszeichen ein Abschlag.",
    range: [-90, 500],
    unit: "%",
  },
  {
    ...AMOUNT,
    key: "plus",
    label: "Aufschlag als Betrag",
    help: "Kommt nach den Prozenten dazu.",
    range: [-MAX_AMOUNT, MAX_AMOUNT],
    empty: "keiner",
  },
  {
    ...AMOUNT,
    key: "floor",
    label: "Mindestpreis",
    help: "Darunter fällt der abgeleitete Preis nie.",
    range: [0, MAX_AMOUNT],
    empty: "keiner",
  },
  {
    ...AMOUNT,
    key: "ceiling",
    label: "Höchstpreis",
    help: "Darüber steigt der abgeleitete Preis nie.",
    range: [0, MAX_AMOUNT],
    empty: "keiner",
    check: (unit) => unit.ceiling > 0 && ceilingProblem(unit),
  },
];

export function hotelHasProblem(hotel: HotelConfig): boolean {
  return (
    hasProblem(HOTEL_FIELDS, hotel) ||
    PRICED_CLASSES.some((roomClass) =>
      hasProblem(roomFields(hotel, roomClass), roomOf(hotel, roomClass)),
    ) ||
    hotel.units.some((unit) => hasProblem(UNIT_FIELDS, unit))
  );
}
