export interface Spot {
  row: number;
  column: number;
}

export interface GridSize {
  rows: number;
  columns: number;
}

/** A cell, a whole row (no `column`) or a whole column (no `row`). */
export type Target = Partial<Spot>;

/** A spreadsheet's selection: the rectangle from `anchor` to `cursor`, added to or cut from `kept`. */
export interface Selection {
  kept: ReadonlySet<string>;
  anchor: Target;
  cursor: Target;
  cuts: boolean;
}

const keyOf = ({ row, column }: Spot) => `${row}:${column}`;

/** Whether `index` lies between the ends; an end that is left open spans everything. */
function within(index: number, from: number | undefined, to: number | undefined): boolean {
  if (from === undefined || to === undefined) return true;
  return index >= Math.min(from, to) && index <= Math.max(from, to);
}

export function isSelected(selection: Selection | null, spot: Spot): boolean {
  if (!selection) return false;
  const { kept, anchor, cursor, cuts } = selection;
  const spanned =
    within(spot.row, anchor.row, cursor.row) && within(spot.column, anchor.column, cursor.column);
  return spanned ? !cuts : kept.has(keyOf(spot));
}

export function selectedSpots(selection: Selection | null, { rows, columns }: GridSize): Spot[] {
  const spots: Spot[] = [];
  for (let row = 0; selection && row < rows; row++) {
    for (let column = 0; column < columns; column++) {
      if (isSelected(selection, { row, column })) spots.push({ row, column });
    }
  }
  return spots;
}

export function only(target: Target): Selection {
  return { kept: new Set(), anchor: target, cursor: target, cuts: false };
}

/** Dragging, or the shift key. */
export function extend(selection: Selection | null, target: Target): Selection {
  return selection ? { ...selection, cursor: target } : only(target);
}

/** The control key: adds the target, or takes it away when all of it is selected. */
export function toggle(selection: Selection | null, target: Target, size: GridSize): Selection {
  return {
    kept: new Set(selectedSpots(selection, size).map(keyOf)),
    anchor: target,
    cursor: target,
    cuts: selectedSpots(only(target), size).every((spot) => isSelected(selection, spot)),
  };
}

/** The cell that the keyboard works from. */
export function cursorSpot({ cursor: { row = 0, column = 0 } }: Selection, size: GridSize): Spot {
  return clamped({ row, column }, size);
}

export function clamped({ row, column }: Spot, { rows, columns }: GridSize): Spot {
  return {
    row: Math.max(0, Math.min(rows - 1, row)),
    column: Math.max(0, Math.min(columns - 1, column)),
  };
}
