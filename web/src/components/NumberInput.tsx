import { cx } from "@/lib/cx";
import { numberText, parseNumber, type NumberFormat } from "@/lib/numberText";
import { useState, type ComponentProps } from "react";
import { TextInput } from "./TextInput";

interface NumberInputProps extends Omit<ComponentProps<"input">, "value" | "onChange"> {
  value: number;
  /** Called on every keystroke, with NaN while the text is no number. */
  onChange: (value: number) => void;
  format?: NumberFormat;
  unit?: string;
}

export function NumberInput({
  value,
  onChange,
  format = {},
  unit,
  className,
  ...rest
}: NumberInputProps) {
  const [typed, setTyped] = useState<string | null>(null);
  // "12," stays as typed for as long as it means the value.
  const typedCounts = typed !== null && Object.is(parseNumber(typed, format), value);
  return (
    <div className={cx("relative", className)}>
      <TextInput
        inputMode="decimal"
        className="tabular-nums"
        style={unit ? { paddingRight: `${unit.length + 1.75}ch` } : undefined}
        {...rest}
        value={typedCounts ? typed : numberText(value, format)}
        onChange={(text) => {
          setTyped(text);
          onChange(parseNumber(text, format));
        }}
      />
      {unit && (
        <span className="pointer-events-none absolute top-1/2 right-2.5 -translate-y-1/2 text-xs text-muted">
          {unit}
        </span>
      )}
    </div>
  );
}
