import type { BoardProperty, Cell, UnitCell } from "@/api/board";
import type { Night } from "@/lib/dates";
import { useStore } from "@/lib/store";
import { useMemo } from "react";
import { pendingEdits, type HandEdit } from "./handPrices";
import { priceFromInput } from "./priceInput";

/** What pricing by hand needs to know of a class's or a unit's night. */
export interface PriceCell {
  date: Night;
  /** A class code or a unit id. */
  room: string;
  rule: number | null;
  manual: number | null;
  free: number | null;
  /** `manual` is on its way to the program. */
  saving: boolean;
}

export type CellReader = (
  date: Night,
  room: string,
  cell: Cell | UnitCell | undefined,
) => PriceCell;

/** Reads the board's cells with `pending` laid over them, so that quick edits build on each other. */
export function cellReader(pending: HandEdit[]): CellReader {
  const prices = new Map(pending.map(({ date, room, price }) => [`${date}|${room}`, price]));
  return (date, room, cell) => {
    const wish = prices.get(`${date}|${room}`);
    return {
      date,
      room,
      rule: cell?.rule ?? (cell?.manual == null ? cell?.target : null) ?? null,
      manual: wish === undefined ? (cell?.manual ?? null) : wish,
      free: cell?.avail ?? null,
      saving: wish !== undefined,
    };
  };
}

export function useCellReader({ key }: BoardProperty): CellReader {
  const pending = useStore(pendingEdits);
  return useMemo(
    () => cellReader(pending.flatMap(({ house, edits }) => (house === key ? edits : []))),
    [pending, key],
  );
}

export const priceOf = (cell: PriceCell) => cell.manual ?? cell.rule;

/** The edits that a typed text makes; a cell that it gives no valid price is left out. */
export function typedEdits(cells: PriceCell[], input: string): HandEdit[] {
  return cells.flatMap((cell) => {
    const price = priceFromInput(input, priceOf(cell));
    return price === null ? [] : { date: cell.date, room: cell.room, price, before: cell.manual };
  });
}

/** The edits that put the cells' hand prices back on the rule. */
export function resetEdits(cells: PriceCell[]): HandEdit[] {
  return cells.flatMap(({ date, room, manual }) =>
    manual === null ? [] : { date, room, price: null, before: manual },
  );
}
