import type { PricedClass } from "@/api/board";
import type { BedLayout, HotelConfig, RoomConfig, UnitConfig, UnitKind } from "@/api/settings";

export const CLASSES = {
  single: { label: "Einzelzimmer", guests: 1, floor: 5500, ceiling: 6500, variable_cost: 1200 },
  double: { label: "Doppelzimmer", guests: 2, floor: 7900, ceiling: 8900, variable_cost: 1600 },
  triple: { label: "Dreibettzimmer", guests: 3, floor: 9500, ceiling: 11000, variable_cost: 2000 },
} satisfies Record<PricedClass, object>;

export const PRICED_CLASSES = Object.keys(CLASSES) as PricedClass[];

type KindDefaults = Pick<UnitConfig, "name" | "guests" | "base" | "percent"> & Partial<UnitConfig>;

export const UNIT_KINDS: Record<UnitKind, KindDefaults> = {
  single: { name: "Einzelzimmer", guests: 1, base: "single", percent: 0 },
  double: { name: "Doppelzimmer", guests: 2, base: "double", percent: 0, beds: ["double"] },
  twin: { name: "Zweibettzimmer", guests: 2, base: "double", percent: 0, beds: ["twin"] },
  triple: { name: "Dreibettzimmer", guests: 3, base: "triple", percent: 0 },
  quadruple: { name: "Vierbettzimmer", guests: 4, base: "triple", percent: 20 },
  family: { name: "Familienzimmer", guests: 4, base: "triple", percent: 15 },
  suite: { name: "Suite", guests: 2, base: "double", percent: 40 },
  studio: { name: "Studio", guests: 2, base: "double", percent: 10 },
  apartment: { name: "Apartment", guests: 4, base: "triple", percent: 15, plus: 2000 },
  dorm: { name: "Bett im Schlafsaal", guests: 1, base: "single", percent: -55 },
  bungalow: { name: "Bungalow", guests: 4, base: "triple", percent: 25 },
  chalet: { name: "Chalet", guests: 6, base: "triple", percent: 60 },
  holiday_home: { name: "Ferienhaus", guests: 6, base: "triple", percent: 70 },
  villa: { name: "Villa", guests: 8, base: "triple", percent: 150 },
  mobile_home: { name: "Mobilheim", guests: 2, base: "double", percent: 0 },
  tent: { name: "Zelt", guests: 2, base: "single", percent: -40 },
};

export const KIND_OPTIONS = Object.entries(UNIT_KINDS).map(([kind, { name }]) => ({
  value: kind as UnitKind,
  label: name,
}));

const BEDS: { value: BedLayout; label: string; sleeps: number }[] = [
  { value: "single", label: "ein Einzelbett", sleeps: 1 },
  { value: "double", label: "ein Doppelbett", sleeps: 2 },
  { value: "twin", label: "zwei Einzelbetten", sleeps: 2 },
  { value: "double_single", label: "Doppelbett und Einzelbett", sleeps: 3 },
  { value: "three_singles", label: "drei Einzelbetten", sleeps: 3 },
];

/** The program keeps only the arrangements that sleep exactly a room's guests. */
export const bedOptions = (guests: number) => BEDS.filter(({ sleeps }) => sleeps === guests);

function newRoom(roomClass: PricedClass, count: number): RoomConfig {
  const { floor, ceiling, variable_cost } = CLASSES[roomClass];
  return {
    class: roomClass,
    count,
    floor,
    ceiling,
    variable_cost,
    standard: 0,
    ladder_pct: 0,
    beds: [],
  };
}

/** The house's room of a class; the default one, without rooms, when its list lacks the class. */
export function roomOf(hotel: HotelConfig, roomClass: PricedClass): RoomConfig {
  return hotel.rooms.find((room) => room.class === roomClass) ?? newRoom(roomClass, 0);
}

export function withRoom(rooms: RoomConfig[], room: RoomConfig): RoomConfig[] {
  const index = rooms.findIndex((other) => other.class === room.class);
  return index < 0 ? [...rooms, room] : rooms.with(index, room);
}

/** Houses and units get their ids from the program when they are first saved. */
export function newHotel(): HotelConfig {
  return {
    id: "",
    name: "Neues Hotel",
    active: true,
    area: null,
    stars: 3,
    booking_id: null,
    band_enforced: false,
    pms: {
      adapter: "gastrix",
      username: "",
      password: "",
      password_set: false,
      connected: false,
      object: null,
    },
    strategy: { sql: "" },
    rooms: [newRoom("single", 12), newRoom("double", 28), newRoom("triple", 6)],
    units: [],
  };
}

export function newUnit(kind: UnitKind): UnitConfig {
  return {
    id: "",
    kind,
    count: 1,
    plus: 0,
    floor: 0,
    ceiling: 0,
    variable_cost: 0,
    pms_category: "",
    beds: [],
    ...UNIT_KINDS[kind],
  };
}

export const hotelName = (hotel: HotelConfig) => hotel.name.trim() || "Unbenanntes Hotel";
