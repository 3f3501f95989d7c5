import type { BoardDay, BoardProperty } from "@/api/board";
import type { CellReader, PriceCell } from "@/domain/priceCells";
import { soldClasses } from "@/domain/roomClasses";

export interface GridRow {
  room: string;
  label: string;
  count: number;
  /** One for each of the grid's days. */
  cells: PriceCell[];
}

/** The classes that the house sells, then the units it has. */
export function gridRows(house: BoardProperty, days: BoardDay[], read: CellReader): GridRow[] {
  const classes = soldClasses(house).map(({ id, code, label }) => ({
    room: code,
    label,
    count: house.rooms.find((room) => room.class === id)?.count ?? 0,
    cells: days.map((day) => read(day.date, code, day[code])),
  }));
  const units = house.units.map(({ id, name, count }, index) => ({
    room: id,
    label: name,
    count,
    cells: days.map((day) => read(day.date, id, day.units[index])),
  }));
  return [...classes, ...units.filter(({ count }) => count > 0)];
}
