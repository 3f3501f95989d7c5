import type { City } from "@/api/settings";
import { addDays, daysBetween, isWeekendNight, type Night } from "@/lib/dates";
import { EXTRA_KINDS, type Figures, type PricedLine, type RoomLine } from "./figures";
import type { Channel } from "./template/channel";
import type { Facts } from "./template/fill";
import { phrase } from "./words/pack";
import type { Wording } from "./words/wording";

/** What an offer says besides its figures. */
export interface Occasion {
  guest: string;
  hotel: string;
  city: Pick<City, "name" | "label">;
  channel: Channel;
  today: Night;
}

const VALID_DAYS = 3;
const LONG_STAY_NIGHTS = 7;
/** A longer list of nights is no longer read. */
const MAX_LISTED_NIGHTS = 14;

function roomName({ room, count, bed }: RoomLine, w: Wording): string {
  const name = (w.german && room.ownName) || w.form(w.pack.rooms[room.kind], count);
  const layouts = bed ? [bed] : room.beds;
  const saidByName = room.kind === "twin" && layouts.every((layout) => layout === "twin");
  if (layouts.length === 0 || saidByName) return name;
  const beds = w.list(
    layouts.map((layout) => w.pack.beds[layout]),
    "disjunction",
  );
  return phrase(layouts.length > 1 ? w.pack.bedsChoice : w.pack.bedsFixed, { room: name, beds });
}

const isOneRoom = (figures: Figures) => figures.rooms === 1;

function roomsText(figures: Figures, w: Wording): string {
  const names = figures.lines.map((line) => {
    const room = roomName(line, w);
    return isOneRoom(figures) ? room : phrase(w.pack.roomCount, { n: line.count, room });
  });
  return w.capitalised(w.list(names, "conjunction"));
}

function amountOrRange(amounts: number[], w: Wording): string {
  if (amounts.length === 0) return "";
  const [lo, hi] = [w.money(Math.min(...amounts)), w.money(Math.max(...amounts))];
  return lo === hi ? lo : phrase(w.pack.range, { lo, hi });
}

function nightPrices({ prices }: PricedLine, w: Wording): string[] {
  if (prices.length === 0) return [];
  const amounts = prices.map(({ price }) => price);
  const price = amountOrRange(amounts, w);
  if (prices.length === 1) return [phrase(w.pack.onePrice, { price })];
  const perNight = phrase(w.pack.perNight, { price });
  if (new Set(amounts).size === 1)
    return [`${perNight} × ${w.counted(w.pack.nights, prices.length)}`];
  if (prices.length > MAX_LISTED_NIGHTS) return [perNight];
  return prices.map(({ night, price }) => `• ${w.night(night)}: ${w.money(price)}`);
}

function pricesText(figures: Figures, w: Wording): string {
  const block = (line: PricedLine) => {
    const rows = nightPrices(line, w);
    if (isOneRoom(figures)) return rows;
    const heading = `${line.count} × ${w.capitalised(roomName(line, w))}:`;
    const subtotal = phrase(w.pack.subtotal, { price: w.money(line.subtotal) });
    return line.count > 1 || line.prices.length > 1
      ? [heading, ...rows, subtotal]
      : [heading, ...rows];
  };
  return figures.lines.map((line) => block(line).join("\n")).join("\n\n");
}

function nightTotals({ lines }: Figures): number[] {
  const totals = new Map<Night, number>();
  for (const { count, prices } of lines) {
    for (const { night, price } of prices)
      totals.set(night, (totals.get(night) ?? 0) + count * price);
  }
  return [...totals.values()];
}

function extrasText(figures: Figures, w: Wording): string {
  const counts = {
    nights: w.counted(w.pack.nights, figures.nights),
    persons: w.counted(w.pack.persons, figures.persons),
    rooms: w.counted(w.pack.roomsN, figures.rooms),
  };
  const rows = figures.extras.map(({ label, kind, amount, cost }) => {
    const rate = kind === "percent" ? w.percent(amount / 100, 2) : w.money(amount);
    const factors = [...EXTRA_KINDS[kind].per.map((factor) => counts[factor]), rate];
    const detail = kind === "stay" ? "" : ` (${factors.join(" × ")})`;
    return `• ${label.trim()}${detail}: ${w.money(cost)}`;
  });
  return rows.join("\n");
}

function discountText({ discount, discountPercent }: Figures, w: Wording): string {
  if (discount === 0) return "";
  return phrase(w.pack.discount, { pct: w.percent(discountPercent, 1), price: w.money(discount) });
}

function limitedText({ scarce, nights }: Figures, w: Wording): string {
  if (scarce.length === 0) return "";
  if (scarce.length === nights) return w.pack.tightAll;
  return phrase(w.pack.tightSome, { nights: w.counted(w.pack.nights, scarce.length) });
}

/** The platform's label is English and begins with the town. */
function cityName({ name, label }: Occasion["city"], w: Wording): string {
  return (!w.german && label.split(",")[0]?.trim()) || name;
}

/** The values and conditions of an offer, written in the language of `w`. */
export function offerFacts(figures: Figures, occasion: Occasion, w: Wording): Facts {
  const guest = occasion.guest.trim();
  const leadDays = daysBetween(occasion.today, figures.arrival);
  return {
    values: {
      guest,
      hotel: occasion.hotel,
      city: cityName(occasion.city, w),
      rooms: roomsText(figures, w),
      roomCount: String(figures.rooms),
      persons: w.counted(w.pack.persons, figures.persons),
      arrival: w.date(figures.arrival),
      departure: w.date(figures.departure),
      stay: w.dateRange(figures.arrival, figures.departure),
      nights: w.counted(w.pack.nights, figures.nights),
      prices: pricesText(figures, w),
      pricePerNight: amountOrRange(nightTotals(figures), w),
      roomPrice: w.money(figures.roomPrice),
      extras: extrasText(figures, w),
      discount: discountText(figures, w),
      total: w.money(figures.total),
      limited: limitedText(figures, w),
      validUntil: w.date(addDays(occasion.today, VALID_DAYS)),
      today: w.date(occasion.today),
    },
    flags: {
      guest: guest !== "",
      limited: figures.scarce.length > 0,
      discount: figures.discount > 0,
      extras: figures.extras.length > 0,
      oneNight: figures.nights === 1,
      severalNights: figures.nights > 1,
      severalRooms: figures.rooms > 1,
      weekend: figures.lines[0]?.prices.some(({ night }) => isWeekendNight(night)) ?? false,
      arrivalToday: leadDays <= 0,
      lastMinute: leadDays <= 1,
      longStay: figures.nights >= LONG_STAY_NIGHTS,
      whatsapp: occasion.channel === "whatsapp",
      email: occasion.channel === "email",
      sms: occasion.channel === "sms",
    },
  };
}
