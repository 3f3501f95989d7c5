import type { BoardDay, BoardProperty } from "@/api/board";
import { Button } from "@/components/Button";
import { HandPriceField } from "@/domain/HandPriceField";
import { saveHandPrices } from "@/domain/handPrices";
import { priceOf, resetEdits } from "@/domain/priceCells";
import { PRICE_HINT } from "@/domain/priceInput";
import type { Night } from "@/lib/dates";
import { counted } from "@/lib/format";
import { revealSideways } from "@/lib/reveal";
import { selectNight } from "@/shell/selection";
import { Pencil, Undo2 } from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { DayHeader, GridCell, RoomHeader } from "./GridCells";
import { gridCommand } from "./gridKeys";
import type { GridRow } from "./gridRows";
import { cursorSpot, isSelected, only, selectedSpots } from "./gridSelection";
import { targetOf, useGridSelection } from "./useGridSelection";

interface PriceGridProps {
  house: BoardProperty;
  days: BoardDay[];
  rows: GridRow[];
  night: Night;
}

export function PriceGrid({ house, days, rows, night }: PriceGridProps) {
  const id = useId();
  const table = useRef<HTMLTableElement>(null);
  const size = { rows: rows.length, columns: days.length };
  const { selection, setSelection, mouse } = useGridSelection(size);
  const [editor, setEditor] = useState<{ typed?: string } | null>(null);

  const nightColumn = days.findIndex(({ date }) => date === night);
  const start = only({ row: 0, column: Math.max(0, nightColumn) });
  const cursor = selection && cursorSpot(selection, size);
  const cells = selectedSpots(selection, size).flatMap(
    ({ row, column }) => rows[row]?.cells[column] ?? [],
  );
  const resets = resetEdits(cells);
  const solePrice = cells.length === 1 && cells[0] ? priceOf(cells[0]) : null;

  useEffect(() => revealColumn(table.current, nightColumn), [nightColumn]);

  const onKeyDown = (event: KeyboardEvent) => {
    const command = gridCommand(event, selection ?? start, size);
    if (!command) return;
    event.preventDefault();
    if ("edit" in command) return cells.length > 0 ? setEditor(command) : setSelection(start);
    if ("reset" in command) return saveHandPrices(house.key, resets);
    setSelection(command.select);
    const { row, column } = command.select?.cursor ?? {};
    if (row === undefined || column === undefined) return;
    selectNight(days[column]?.date ?? night);
    document
      .getElementById(`${id}-${row}-${column}`)
      ?.scrollIntoView({ block: "nearest", inline: "nearest" });
  };

  const reset = () => {
    saveHandPrices(house.key, resets);
    table.current?.focus({ preventScroll: true });
  };

  const field = editor && (
    <HandPriceField
      label="Preis"
      house={house.key}
      cells={cells}
      initial={editor.typed ?? (solePrice === null ? "" : String(Math.round(solePrice / 100)))}
      replace={editor.typed === undefined}
      hintId={`${id}-hint`}
      className="absolute inset-0 z-1 rounded-none px-0 text-center text-[0.8125rem] select-text"
      onClose={(byKey) => {
        setEditor(null);
        if (byKey) table.current?.focus({ preventScroll: true });
      }}
    />
  );

  return (
    <>
      <div className="max-h-[max(12rem,100vh-19rem)] scroll-pt-14 scroll-pl-28 overflow-auto border-y @2xl:scroll-pl-40">
        <table
          ref={table}
          role="grid"
          aria-label={`Preise ${house.name}`}
          aria-multiselectable
          aria-activedescendant={cursor ? `${id}-${cursor.row}-${cursor.column}` : undefined}
          tabIndex={0}
          className="w-full border-separate border-spacing-0 text-center tabular-nums outline-none select-none"
          onFocus={({ target }) =>
            target.matches("table:focus-visible") && setSelection((held) => held ?? start)
          }
          onKeyDown={onKeyDown}
          onDoubleClick={(event) => targetOf(event) && cells.length > 0 && setEditor({})}
          {...mouse}
        >
          <thead>
            <tr>
              <th className="sticky top-0 left-0 z-4 w-0 border-r border-b bg-surface">
                <span className="sr-only">Zimmerart</span>
              </th>
              {days.map((day, column) => (
                <DayHeader
                  key={day.date}
                  day={day}
                  column={column}
                  current={column === nightColumn}
                />
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map(({ room, label, count, cells }, row) => (
              <tr key={room} className="last:*:border-b-0">
                <RoomHeader label={label} count={count} row={row} />
                {cells.map((cell, column) => {
                  const atCursor = cursor?.row === row && cursor.column === column;
                  return (
                    <GridCell
                      key={cell.date}
                      id={`${id}-${row}-${column}`}
                      row={row}
                      column={column}
                      selected={isSelected(selection, { row, column })}
                      atCursor={atCursor}
                      {...cell}
                    >
                      {atCursor ? field : null}
                    </GridCell>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="flex min-h-13 flex-wrap items-center gap-x-3 gap-y-2 px-5 py-2.5 text-xs">
        <p aria-live="polite" className="font-medium empty:absolute">
          {cells.length > 0 && `${counted(cells.length, "Feld", "Felder")} gewählt`}
        </p>
        <p id={`${id}-hint`} className="flex-1 basis-48 text-muted">
          {cells.length > 0
            ? PRICE_HINT
            : "Felder durch Ziehen oder mit Umschalt und Strg wählen, Spalten und Zeilen per Klick auf Datum oder Zimmerart – dann den Preis tippen."}
        </p>
        {cells.length > 0 && (
          <>
            <Button size="sm" icon={Pencil} onClick={() => setEditor({})}>
              Preis eingeben
            </Button>
            <Button
              size="sm"
              icon={Undo2}
              title="Entf"
              disabled={resets.length === 0}
              onClick={reset}
            >
              Auf Regelpreis
            </Button>
          </>
        )}
      </div>
    </>
  );
}

/** Scrolls a column out from under the room names, which stay in place. */
function revealColumn(table: HTMLTableElement | null, column: number): void {
  const header = table?.querySelector(`th[data-column="${column}"]`);
  if (!table?.parentElement || !header) return;
  const before = table.querySelector("th")?.offsetWidth ?? 0;
  revealSideways(table.parentElement, header, { before, after: 0 });
}
