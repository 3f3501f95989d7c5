import { clamped, cursorSpot, extend, only, type GridSize, type Selection } from "./gridSelection";

type Key = Pick<KeyboardEvent, "key" | "shiftKey" | "ctrlKey" | "metaKey">;

export type GridCommand =
  | { select: Selection | null }
  /** `typed` is the first character of the price, if one was typed. */
  | { edit: true; typed?: string }
  | { reset: true };

const MOVES: Record<string, [rows: number, columns: number]> = {
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
  Home: [0, -Infinity],
  End: [0, Infinity],
};

/** What a key press in the grid means; undefined for a key that is not the grid's. */
export function gridCommand(
  press: Key,
  selection: Selection,
  size: GridSize,
): GridCommand | undefined {
  const { key, shiftKey } = press;
  const control = press.ctrlKey || press.metaKey;
  const { row, column } = cursorSpot(selection, size);

  const move = MOVES[key];
  if (move) {
    const spot = clamped({ row: row + move[0], column: column + move[1] }, size);
    return { select: shiftKey ? extend(selection, spot) : only(spot) };
  }
  if (control && key === "a") return { select: only({}) };
  if (control && key === " ") return { select: only({ column }) };
  if (shiftKey && key === " ") return { select: only({ row }) };
  if (key === "Escape") return { select: null };
  if (key === "Delete" || key === "Backspace") return { reset: true };
  if (key === "Enter" || key === "F2") return { edit: true };
  if (!control && /^[\d+-]$/.test(key)) return { edit: true, typed: key };
  return undefined;
}
