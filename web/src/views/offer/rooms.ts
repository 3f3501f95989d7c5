import type { BoardDay, BoardProperty } from "@/api/board";
import { ROOM_CLASSES } from "@/domain/roomClasses";
import type { Room } from "./figures";
import { de } from "./words/de";

type NightOfRoom = { target?: number | null; sold_out: boolean };

function nightsOf(days: BoardDay[], cellOf: (day: BoardDay) => NightOfRoom) {
  const targets = new Map<string, number>();
  const soldOut = new Set<string>();
  for (const day of days) {
    const { target, sold_out } = cellOf(day);
    if (target != null) targets.set(day.date, target);
    if (sold_out) soldOut.add(day.date);
  }
  return { targets, soldOut };
}

/** What the house can offer: the classes it sells, then its units. */
export function roomsOf(house: BoardProperty): Room[] {
  const classes = ROOM_CLASSES.flatMap(({ id: kind, code }) => {
    const info = house.rooms.find((room) => room.class === kind);
    if (!info) return [];
    return {
      id: kind,
      kind,
      ownName: null,
      guests: info.guests,
      beds: info.beds,
      ...nightsOf(house.days, (day) => day[code]),
    };
  });
  const units = house.units
    .filter((unit) => unit.count > 0)
    .map(({ id, kind, name, kind_label, guests, beds }) => ({
      id,
      kind,
      ownName: name === kind_label ? null : name,
      guests,
      beds,
      ...nightsOf(house.days, (day) => {
        const cell = day.units.find((unit) => unit.id === id);
        return { target: cell?.target, sold_out: cell?.avail != null && cell.avail <= 0 };
      }),
    }));
  return [...classes, ...units];
}

/** The room's name in the interface. */
export const roomLabel = (room: Room) =>
  room.ownName ?? de.rooms[room.kind].one ?? de.rooms[room.kind].other;
