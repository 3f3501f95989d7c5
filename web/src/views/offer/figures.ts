import type { BedLayout, UnitKind } from "@/api/settings";
import { addDays, daysBetween, type Night } from "@/lib/dates";
import { sum } from "@/lib/lists";

/** A room class or a unit of a house, with the nights on which it has a target price. */
export interface Room {
  id: string;
  kind: UnitKind;
  /** The house's own German name, when it differs from that of the kind. */
  ownName: string | null;
  guests: number;
  beds: BedLayout[];
  targets: ReadonlyMap<Night, number>;
  soldOut: ReadonlySet<Night>;
}

export interface RoomLine {
  room: Room;
  count: number;
  guests: number;
  /** The arrangement the guest asked for; null leaves the choice open. */
  bed: BedLayout | null;
}

/** What each kind of extra is charged by. A percentage and a price per stay are charged once. */
export const EXTRA_KINDS = {
  personNight: { label: "je Person und Nacht", per: ["persons", "nights"] },
  roomNight: { label: "je Zimmer und Nacht", per: ["rooms", "nights"] },
  person: { label: "je Person", per: ["persons"] },
  night: { label: "je Nacht", per: ["nights"] },
  stay: { label: "je Aufenthalt", per: [] },
  percent: { label: "vom Zimmerpreis", per: [] },
} as const;

export interface Extra {
  label: string;
  kind: keyof typeof EXTRA_KINDS;
  /** Cents, or hundredths of a percent. */
  amount: number;
  on: boolean;
}

export interface Stay {
  arrival: Night;
  departure: Night;
  lines: RoomLine[];
  /** 0 takes the guests of the lines. */
  persons: number;
  discountPercent: number;
  extras: Extra[];
}

export interface PricedLine extends RoomLine {
  /** The price of one room on each night that has one. */
  prices: { night: Night; price: number }[];
  /** The nights of the stay that are missing from `prices`, and so from every sum. */
  unpriced: Night[];
  subtotal: number;
}

/** Amounts are in cents. */
export interface Figures {
  arrival: Night;
  departure: Night;
  nights: number;
  rooms: number;
  persons: number;
  lines: PricedLine[];
  roomPrice: number;
  discountPercent: number;
  discount: number;
  extras: (Extra & { cost: number })[];
  total: number;
  /** The nights on which one of the offered rooms is sold out. */
  scarce: Night[];
}

export const MAX_DISCOUNT_PERCENT = 90;

function priceLine(line: RoomLine, nights: Night[]): PricedLine {
  const { targets } = line.room;
  const prices = nights.flatMap((night) => {
    const price = targets.get(night);
    return price === undefined ? [] : { night, price };
  });
  return {
    ...line,
    prices,
    unpriced: nights.filter((night) => !targets.has(night)),
    subtotal: line.count * sum(prices.map(({ price }) => price)),
  };
}

export function computeFigures(stay: Stay): Figures {
  const length = Math.max(1, daysBetween(stay.arrival, stay.departure));
  const nights = Array.from({ length }, (_, offset) => addDays(stay.arrival, offset));
  const lines = stay.lines.filter((line) => line.count > 0).map((line) => priceLine(line, nights));
  const counts = {
    nights: length,
    rooms: sum(lines.map((line) => line.count)),
    persons: stay.persons > 0 ? stay.persons : sum(lines.map((line) => line.count * line.guests)),
  };

  const roomPrice = sum(lines.map((line) => line.subtotal));
  const discountPercent =
    stay.discountPercent > 0 ? Math.min(stay.discountPercent, MAX_DISCOUNT_PERCENT) : 0;
  const discount = Math.round((roomPrice * discountPercent) / 10_000) * 100;

  const costOf = ({ kind, amount }: Extra) =>
    kind === "percent"
      ? Math.round(((roomPrice - discount) * amount) / 10_000)
      : [...EXTRA_KINDS[kind].per].reduce((cost, factor) => cost * counts[factor], amount);
  const extras = stay.extras
    .filter((extra) => extra.on && extra.label.trim() !== "" && extra.amount > 0)
    .map((extra) => ({ ...extra, cost: costOf(extra) }));

  return {
    arrival: stay.arrival,
    departure: addDays(stay.arrival, length),
    ...counts,
    lines,
    roomPrice,
    discountPercent,
    discount,
    extras,
    total: roomPrice - discount + sum(extras.map(({ cost }) => cost)),
    scarce: nights.filter((night) => lines.some((line) => line.room.soldOut.has(night))),
  };
}
