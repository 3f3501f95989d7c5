import { Button, IconButton } from "@/components/Button";
import { Card } from "@/components/Card";
import { Field } from "@/components/Field";
import { NumberInput } from "@/components/NumberInput";
import { Select } from "@/components/Select";
import { patchAt, removeAt } from "@/lib/lists";
import { Plus, Trash2 } from "lucide-react";
import { changeEnquiry, linesFor, newLine, type LineInput } from "../enquiry";
import type { Room } from "../figures";
import { roomLabel } from "../rooms";
import type { Offer } from "../useOffer";
import { de } from "../words/de";

export function RoomsCard({ offer: { enquiry, rooms } }: { offer: Offer }) {
  const lines = linesFor(enquiry.lines, rooms);
  const setLines = (lines: LineInput[]) => changeEnquiry({ lines });
  const next = rooms.find((room) => lines.every((line) => line.roomId !== room.id)) ?? rooms[0];
  return (
    <Card
      title="Zimmer"
      description={!next && "Für dieses Hotel sind in den Einstellungen keine Zimmer eingetragen."}
      actions={
        next && (
          <Button size="sm" icon={Plus} onClick={() => setLines([...lines, newLine(next)])}>
            Zimmer hinzufügen
          </Button>
        )
      }
    >
      <div className="flex flex-col divide-y">
        {lines.map((line, index) => (
          <LineFields
            key={index}
            name={`Zimmer ${index + 1}`}
            line={line}
            rooms={rooms}
            onChange={(change) => setLines(patchAt(lines, index, change))}
            onRemove={lines.length > 1 ? () => setLines(removeAt(lines, index)) : undefined}
          />
        ))}
      </div>
    </Card>
  );
}

interface LineFieldsProps {
  name: string;
  line: LineInput;
  rooms: Room[];
  onChange: (change: Partial<LineInput>) => void;
  onRemove?: () => void;
}

function LineFields({ name, line, rooms, onChange, onRemove }: LineFieldsProps) {
  const room = rooms.find(({ id }) => id === line.roomId);
  const beds = room?.beds ?? [];
  return (
    <div
      role="group"
      aria-label={name}
      className="flex flex-wrap items-end gap-3 py-4 first:pt-0 last:pb-0"
    >
      <Field label="Zimmerart" className="flex-1 basis-40">
        <Select
          value={line.roomId}
          options={rooms.map((room) => ({ value: room.id, label: roomLabel(room) }))}
          onChange={(roomId) => onChange({ roomId, guests: 0, bed: null })}
        />
      </Field>
      <Field label="Anzahl" className="w-16">
        <NumberInput maxLength={3} value={line.count} onChange={(count) => onChange({ count })} />
      </Field>
      <Field label="Gäste je Zimmer" className="w-27">
        <NumberInput
          format={{ optional: true }}
          maxLength={2}
          placeholder={room && String(room.guests)}
          value={line.guests}
          onChange={(guests) => onChange({ guests })}
        />
      </Field>
      {onRemove && <IconButton icon={Trash2} label={`${name} entfernen`} onClick={onRemove} />}
      {beds.length > 1 && (
        <Field label="Betten" className="basis-full">
          <Select
            value={line.bed}
            options={[
              { value: null, label: "nach Wunsch" },
              ...beds.map((bed) => ({ value: bed, label: de.beds[bed] })),
            ]}
            onChange={(bed) => onChange({ bed })}
          />
        </Field>
      )}
    </div>
  );
}
