import { useCurrencySign } from "@/api/market";
import { Button, IconButton } from "@/components/Button";
import { Card } from "@/components/Card";
import { Field } from "@/components/Field";
import { NumberInput } from "@/components/NumberInput";
import { Select } from "@/components/Select";
import { TextInput } from "@/components/TextInput";
import { patchAt, removeAt } from "@/lib/lists";
import { MONEY } from "@/lib/numberText";
import { Plus, Trash2 } from "lucide-react";
import { changeEnquiry } from "../enquiry";
import { EXTRA_KINDS, MAX_DISCOUNT_PERCENT, type Extra } from "../figures";
import type { Offer } from "../useOffer";

const KIND_OPTIONS = Object.entries(EXTRA_KINDS).map(([kind, { label }]) => ({
  value: kind as Extra["kind"],
  label,
}));
const NEW_EXTRA: Extra = { label: "", kind: "night", amount: 0, on: true };

export function ExtrasCard({ offer: { enquiry, own, changeOwn } }: { offer: Offer }) {
  const setExtras = (extras: Extra[]) => changeOwn({ extras });
  const { discountPercent } = enquiry;
  const discountCounts = discountPercent >= 0 && discountPercent <= MAX_DISCOUNT_PERCENT;
  return (
    <Card
      title="Zusätze und Nachlass"
      description="Die Zusätze bleiben für dieses Hotel gespeichert."
      actions={
        <Button size="sm" icon={Plus} onClick={() => setExtras([...own.extras, NEW_EXTRA])}>
          Zusatz hinzufügen
        </Button>
      }
    >
      <div className="flex flex-col gap-3">
        {own.extras.map((extra, index) => (
          <ExtraFields
            key={index}
            name={extra.label.trim() || `Zusatz ${index + 1}`}
            extra={extra}
            onChange={(change) => setExtras(patchAt(own.extras, index, change))}
            onRemove={() => setExtras(removeAt(own.extras, index))}
          />
        ))}
        <Field
          label="Nachlass"
          help="Auf den Zimmerpreis, auf einen ganzen Betrag gerundet."
          error={discountCounts ? null : `Eine Zahl von 0 bis ${MAX_DISCOUNT_PERCENT}.`}
          className="mt-1"
        >
          <NumberInput
            className="w-28"
            format={{ decimals: 1, optional: true }}
            unit="%"
            placeholder="0"
            value={discountPercent}
            onChange={(discountPercent) => changeEnquiry({ discountPercent })}
          />
        </Field>
      </div>
    </Card>
  );
}

interface ExtraFieldsProps {
  name: string;
  extra: Extra;
  onChange: (change: Partial<Extra>) => void;
  onRemove: () => void;
}

function ExtraFields({ name, extra, onChange, onRemove }: ExtraFieldsProps) {
  const currency = useCurrencySign();
  return (
    <div role="group" aria-label={name} className="flex flex-wrap items-center gap-2">
      <div className="flex flex-1 basis-32 items-center gap-2.5">
        <input
          type="checkbox"
          aria-label={`${name} anbieten`}
          className="size-4 shrink-0 accent-accent"
          checked={extra.on}
          onChange={(event) => onChange({ on: event.target.checked })}
        />
        <TextInput
          aria-label="Bezeichnung"
          placeholder="Bezeichnung"
          value={extra.label}
          onChange={(label) => onChange({ label })}
        />
      </div>
      <NumberInput
        aria-label="Betrag"
        aria-invalid={!(extra.amount >= 0)}
        className="w-22"
        format={{ ...MONEY, optional: true }}
        unit={extra.kind === "percent" ? "%" : currency}
        placeholder="0"
        value={extra.amount}
        onChange={(amount) => onChange({ amount })}
      />
      <Select
        aria-label="Berechnung"
        className="w-47"
        value={extra.kind}
        options={KIND_OPTIONS}
        onChange={(kind) => onChange({ kind })}
      />
      <IconButton icon={Trash2} label={`${name} entfernen`} onClick={onRemove} />
    </div>
  );
}
