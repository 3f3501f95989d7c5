import type { BoardProperty, ClassCode, PricedClass } from "@/api/board";

export interface RoomClass {
  code: ClassCode;
  id: PricedClass;
  label: string;
}

const BY_CODE: Record<ClassCode, RoomClass> = {
  ez: { code: "ez", id: "single", label: "Einzelzimmer" },
  dz: { code: "dz", id: "double", label: "Doppelzimmer" },
  tz: { code: "tz", id: "triple", label: "Dreibettzimmer" },
};

export const ROOM_CLASSES = Object.values(BY_CODE);

export const classByCode = (code: ClassCode) => BY_CODE[code];

/** The classes that the house has rooms of and sells on some night. */
export function soldClasses({ rooms, days }: BoardProperty): RoomClass[] {
  return ROOM_CLASSES.filter(
    ({ id, code }) =>
      rooms.some((room) => room.class === id && room.count > 0) &&
      days.some((day) => day[code].sells),
  );
}
