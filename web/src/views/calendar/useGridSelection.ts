import { useState, type MouseEvent } from "react";
import { extend, only, toggle, type GridSize, type Selection, type Target } from "./gridSelection";

/** The cell or header under the mouse, read from its `data-row` and `data-column`. */
export function targetOf(event: MouseEvent): Target | undefined {
  const element = event.target as Element;
  const data = element.closest<HTMLElement>("[data-row], [data-column]")?.dataset;
  if (!data || element.closest("input")) return undefined;
  const index = (text?: string) => (text === undefined ? undefined : Number(text));
  return { row: index(data.row), column: index(data.column) };
}

const sameKind = (a: Target, b: Target) =>
  (a.row === undefined) === (b.row === undefined) &&
  (a.column === undefined) === (b.column === undefined);

/** A grid's selection and the mouse handlers that make it; they sit on the table, not on each cell. */
export function useGridSelection(size: GridSize) {
  const [selection, setSelection] = useState<Selection | null>(null);
  const [dragging, setDragging] = useState(false);

  const onMouseDown = (event: MouseEvent) => {
    const target = targetOf(event);
    if (!target || event.button !== 0) return;
    if (event.shiftKey) setSelection(extend(selection, target));
    else if (event.ctrlKey || event.metaKey) setSelection(toggle(selection, target, size));
    else setSelection(only(target));
    setDragging(true);
    window.addEventListener("mouseup", () => setDragging(false), { once: true });
  };

  const onMouseOver = (event: MouseEvent) => {
    const target = dragging ? targetOf(event) : undefined;
    if (target && selection && sameKind(target, selection.cursor))
      setSelection(extend(selection, target));
  };

  return { selection, setSelection, mouse: { onMouseDown, onMouseOver } };
}
