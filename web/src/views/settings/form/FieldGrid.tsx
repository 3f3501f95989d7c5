import { useCurrencySign } from "@/api/market";
import { Field } from "@/components/Field";
import { NumberInput } from "@/components/NumberInput";
import { Select } from "@/components/Select";
import { Switch } from "@/components/Switch";
import { TextInput } from "@/components/TextInput";
import type { ComponentProps, ReactNode } from "react";
import { isShown, problemOf, type FieldSpec, type NumberSpec } from "./fields";

export interface Editing<T> {
  record: T;
  onChange: (change: Partial<T>) => void;
}

interface FieldGridProps<T> extends Editing<T> {
  specs: readonly FieldSpec<T>[];
  /** Further fields, after those of the table. */
  children?: ReactNode;
}

/** The inputs for a table of settings. */
export function FieldGrid<T>({ specs, record, onChange, children }: FieldGridProps<T>) {
  return (
    <div className="grid gap-x-6 gap-y-5 @lg:grid-cols-2">
      {specs
        .filter((spec) => isShown(spec, record))
        .map((spec) => (
          <Setting key={String(spec.key)} spec={spec} record={record} onChange={onChange} />
        ))}
      {children}
    </div>
  );
}

function Setting<T>({ spec, record, onChange }: Editing<T> & { spec: FieldSpec<T> }) {
  const value = record[spec.key];
  const set = (value: unknown) => onChange({ [spec.key]: value } as Partial<T>);
  if (spec.kind === "switch") {
    return <Switch label={spec.label} help={spec.help} checked={value as boolean} onChange={set} />;
  }
  return (
    <Field label={spec.label} help={spec.help} error={problemOf(spec, record)}>
      {spec.kind === "number" && (
        <NumberSetting className="max-w-48" spec={spec} record={record} onChange={onChange} />
      )}
      {spec.kind === "choice" && (
        <Select value={value as string | number | null} options={spec.options} onChange={set} />
      )}
      {spec.kind === "text" && (
        <TextInput
          maxLength={spec.maxLength}
          placeholder={spec.placeholder}
          value={(value as string | null) ?? ""}
          onChange={(text) => set(spec.nullable && text === "" ? null : text)}
        />
      )}
    </Field>
  );
}

type NumberSettingProps<T> = Editing<T> & { spec: NumberSpec<T> } & Omit<
    ComponentProps<"input">,
    "value" | "onChange"
  >;

export function NumberSetting<T>({ spec, record, onChange, ...rest }: NumberSettingProps<T>) {
  const currency = useCurrencySign();
  return (
    <NumberInput
      {...rest}
      format={{ ...spec.format, optional: spec.empty !== undefined }}
      unit={spec.unit === "money" ? currency : spec.unit}
      placeholder={spec.empty}
      value={record[spec.key] as number}
      onChange={(value) => onChange({ [spec.key]: value } as Partial<T>)}
    />
  );
}
