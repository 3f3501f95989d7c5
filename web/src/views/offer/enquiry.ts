import type { BedLayout } from "@/api/settings";
import { addDays, type Night } from "@/lib/dates";
import { createStore } from "@/lib/store";
import { DEFAULT_TEMPLATE } from "./builtin";
import type { Extra, Room, Stay } from "./figures";
import type { Channel } from "./template/channel";

export interface LineInput {
  roomId: string;
  count: number;
  /** 0 takes the room's own number. */
  guests: number;
  bed: BedLayout | null;
}

/** What the user has entered about a guest's enquiry. Null leaves the choice to the view. */
export interface Enquiry {
  house: string | null;
  guest: string;
  arrival: Night | null;
  nights: number;
  lines: LineInput[];
  persons: number;
  discountPercent: number;
  channel: Channel;
  templateId: string;
}

const NEW_GUEST = {
  guest: "",
  arrival: null,
  nights: 2,
  lines: [],
  persons: 0,
  discountPercent: 0,
};

export const enquiryStore = createStore<Enquiry>({
  ...NEW_GUEST,
  house: null,
  channel: "whatsapp",
  templateId: DEFAULT_TEMPLATE.id,
});

export function changeEnquiry(change: Partial<Enquiry>): void {
  enquiryStore.set({ ...enquiryStore.get(), ...change });
}

export const startNewEnquiry = () => changeEnquiry(NEW_GUEST);

export const newLine = (room: Room): LineInput => ({
  roomId: room.id,
  count: 1,
  guests: 0,
  bed: null,
});

/** The entered lines whose room the house has; without any, one double room or else the first kind. */
export function linesFor(entered: LineInput[], rooms: Room[]): LineInput[] {
  const lines = entered.filter((line) => rooms.some((room) => room.id === line.roomId));
  const usual = rooms.find((room) => room.id === "double") ?? rooms[0];
  return lines.length > 0 || !usual ? lines : [newLine(usual)];
}

export function stayOf(enquiry: Enquiry, arrival: Night, rooms: Room[], extras: Extra[]): Stay {
  const lines = linesFor(enquiry.lines, rooms).flatMap(({ roomId, count, guests, bed }) => {
    const room = rooms.find(({ id }) => id === roomId);
    if (!room) return [];
    return {
      room,
      count,
      guests: guests > 0 ? guests : room.guests,
      bed: bed && room.beds.includes(bed) ? bed : null,
    };
  });
  const { nights, persons, discountPercent } = enquiry;
  return { arrival, departure: addDays(arrival, nights), lines, persons, discountPercent, extras };
}
