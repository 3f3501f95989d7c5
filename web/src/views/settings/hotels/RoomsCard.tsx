import type { HotelConfig, RoomConfig } from "@/api/settings";
import { Card } from "@/components/Card";
import { cx } from "@/lib/cx";
import { useId } from "react";
import { CheckGroup } from "../form/CheckGroup";
import { FieldGrid, NumberSetting, type Editing } from "../form/FieldGrid";
import { isShown, problemOf, type NumberSpec } from "../form/fields";
import { bedOptions, CLASSES, PRICED_CLASSES, roomOf, withRoom } from "./defaults";
import { BAND_FIELD, roomFields } from "./fields";

const COLUMNS =
  "grid items-start gap-x-2 gap-y-1.5 @xs:grid-cols-3 @2xl:grid-cols-[2fr_1fr_1fr_1fr] @2xl:gap-x-3";

/** The three priced classes side by side, one row for each of their settings. */
export function RoomsCard({ record: hotel, onChange }: Editing<HotelConfig>) {
  const columns = PRICED_CLASSES.map((roomClass) => {
    const room = roomOf(hotel, roomClass);
    return {
      ...CLASSES[roomClass],
      specs: roomFields(hotel, roomClass),
      record: room,
      onChange: (change: Partial<RoomConfig>) =>
        onChange({ rooms: withRoom(hotel.rooms, { ...room, ...change }) }),
    };
  });

  return (
    <Card
      title="Zimmer"
      description="Für diese drei Zimmerarten berechnet die Strategie den Preis jeder Nacht."
    >
      <div className="flex flex-col gap-3">
        <div aria-hidden className={cx(COLUMNS, "@max-xs:hidden")}>
          <span className="hidden @2xl:block" />
          {columns.map(({ label }) => (
            <span key={label} className="truncate text-xs font-medium text-muted">
              {label}
            </span>
          ))}
        </div>
        {roomFields(hotel, "double").map(({ key, label, help }) => (
          <div key={key} className={COLUMNS}>
            <div className="col-span-full @2xl:col-span-1">
              <p className="text-[0.8125rem] font-medium">{label}</p>
              <p className="text-xs text-muted">{help}</p>
            </div>
            {columns.flatMap(({ label, specs, record, onChange }) =>
              specs
                .filter((spec) => spec.key === key)
                .map((spec) => (
                  <RoomCell
                    key={label}
                    room={label}
                    spec={spec}
                    record={record}
                    onChange={onChange}
                  />
                )),
            )}
          </div>
        ))}
      </div>
      <div className="mt-5 flex flex-col gap-5 border-t pt-5">
        <FieldGrid specs={[BAND_FIELD]} record={hotel} onChange={onChange} />
        <div className="flex flex-col gap-2">
          <div className="flex flex-wrap gap-x-8 gap-y-4">
            {columns
              .filter(({ record }) => record.count > 0)
              .map(({ label, guests, record, onChange }) => (
                <CheckGroup
                  key={label}
                  label={`Betten im ${label}`}
                  options={bedOptions(guests)}
                  values={record.beds}
                  onChange={(beds) => onChange({ beds })}
                />
              ))}
          </div>
          <p className="text-xs text-muted">
            Die Betten stehen in Ihren Angeboten; zwei Angaben heißen: nach Wunsch des Gastes.
          </p>
        </div>
      </div>
    </Card>
  );
}

function RoomCell({
  room,
  spec,
  ...editing
}: Editing<RoomConfig> & { room: string; spec: NumberSpec<RoomConfig> }) {
  const id = useId();
  if (!isShown(spec, editing.record)) {
    return (
      <span className="px-3 py-2 text-muted @max-xs:hidden">
        {editing.record.count > 0 ? "Bezug" : "–"}
      </span>
    );
  }
  const problem = problemOf(spec, editing.record);
  return (
    <div>
      <p aria-hidden className="text-xs text-muted @xs:hidden">
        {room}
      </p>
      <NumberSetting
        aria-label={`${room}: ${spec.label}`}
        aria-invalid={problem !== null}
        aria-describedby={problem ? id : undefined}
        spec={spec}
        {...editing}
      />
      {problem && (
        <p id={id} className="mt-1 text-xs text-danger">
          {problem}
        </p>
      )}
    </div>
  );
}
