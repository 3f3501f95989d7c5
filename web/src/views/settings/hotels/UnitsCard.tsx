import type { HotelConfig, UnitConfig, UnitKind } from "@/api/settings";
import { Badge } from "@/components/Badge";
import { Button, IconButton } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { Select } from "@/components/Select";
import { cx } from "@/lib/cx";
import { counted, signedEuros } from "@/lib/format";
import { patchAt, removeAt } from "@/lib/lists";
import { ChevronRight, Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import { CheckGroup } from "../form/CheckGroup";
import { FieldGrid, type Editing } from "../form/FieldGrid";
import { hasProblem } from "../form/fields";
import { bedOptions, CLASSES, KIND_OPTIONS, newUnit, roomOf, UNIT_KINDS } from "./defaults";
import { UNIT_FIELDS } from "./fields";
import { UnitHint } from "./UnitHint";

/** The program drops every further unit of a house. */
const MAX_UNITS = 40;

export function UnitsCard({ record: hotel, onChange }: Editing<HotelConfig>) {
  const { units } = hotel;
  const [kind, setKind] = useState<UnitKind>("suite");
  const [open, setOpen] = useState<number | null>(null);

  function add() {
    onChange({ units: [...units, newUnit(kind)] });
    setOpen(units.length);
  }

  function remove(index: number) {
    onChange({ units: removeAt(units, index) });
    setOpen(null);
  }

  return (
    <Card
      flush
      title="Weitere Zimmerarten"
      description="Suiten, Apartments und anderes folgen mit einem Aufschlag einem der drei Zimmer."
      actions={
        units.length < MAX_UNITS && (
          <>
            <Select
              aria-label="Neue Zimmerart"
              value={kind}
              options={KIND_OPTIONS}
              onChange={setKind}
            />
            <Button icon={Plus} onClick={add}>
              Zimmerart hinzufügen
            </Button>
          </>
        )
      }
    >
      {units.map((unit, index) => (
        <div key={index} role="group" aria-label={unitName(unit)} className="border-t">
          <UnitSummary
            unit={unit}
            open={open === index}
            onToggle={() => setOpen(open === index ? null : index)}
            onRemove={() => remove(index)}
          />
          {open === index && (
            <UnitFields
              hotel={hotel}
              record={unit}
              onChange={(change) => onChange({ units: patchAt(units, index, change) })}
            />
          )}
        </div>
      ))}
    </Card>
  );
}

const unitName = (unit: UnitConfig) => unit.name.trim() || UNIT_KINDS[unit.kind].name;

function describe({ count, guests, base, percent, plus }: UnitConfig): string {
  const price = [
    CLASSES[base].label,
    percent !== 0 && `${percent < 0 ? "−" : "+"}${Math.abs(percent)} %`,
    plus !== 0 && signedEuros(plus),
  ];
  return `${count} × für ${counted(guests, "Gast", "Gäste")} · ${price.filter(Boolean).join(" ")}`;
}

interface UnitSummaryProps {
  unit: UnitConfig;
  open: boolean;
  onToggle: () => void;
  onRemove: () => void;
}

function UnitSummary({ unit, open, onToggle, onRemove }: UnitSummaryProps) {
  return (
    <div className="flex items-center gap-2 px-4 py-1.5">
      <button
        type="button"
        aria-expanded={open}
        onClick={onToggle}
        className="flex min-w-0 flex-1 flex-wrap items-center gap-x-2.5 rounded-md py-1.5 text-left"
      >
        <ChevronRight
          size={16}
          className={cx("text-muted transition-transform", open && "rotate-90")}
        />
        <span className="font-medium">{unitName(unit)}</span>
        {hasProblem(UNIT_FIELDS, unit) ? (
          <Badge tone="danger">prüfen</Badge>
        ) : (
          <span className="text-[0.8125rem] text-muted">{describe(unit)}</span>
        )}
      </button>
      <IconButton
        icon={Trash2}
        label={`${unitName(unit)} entfernen`}
        size="sm"
        onClick={onRemove}
      />
    </div>
  );
}

function UnitFields({
  hotel,
  record: unit,
  onChange,
}: Editing<UnitConfig> & { hotel: HotelConfig }) {
  const beds = bedOptions(unit.guests);
  return (
    <div className="flex flex-col gap-5 px-5 pt-2 pb-5">
      {roomOf(hotel, unit.base).count === 0 && (
        <Callout tone="warn">
          Ihr Haus hat keine {CLASSES[unit.base].label}, also bliebe diese Zimmerart ohne Preis.
          Lassen Sie sie einem anderen Zimmer folgen.
        </Callout>
      )}
      <FieldGrid specs={UNIT_FIELDS} record={unit} onChange={onChange}>
        {beds.length > 0 && (
          <CheckGroup
            label="Betten"
            help="Zwei Angaben heißen: nach Wunsch des Gastes."
            options={beds}
            values={unit.beds}
            onChange={(beds) => onChange({ beds })}
          />
        )}
      </FieldGrid>
      {hotel.id !== "" && unit.guests > 0 && (
        <UnitHint hotel={hotel.id} record={unit} onChange={onChange} />
      )}
    </div>
  );
}
