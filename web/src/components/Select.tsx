import { cx } from "@/lib/cx";
import { ChevronDown } from "lucide-react";
import type { ComponentProps } from "react";
import { useFieldControl } from "./Field";

export interface Option<T> {
  value: T;
  label: string;
}

interface SelectProps<T> extends Omit<ComponentProps<"select">, "value" | "onChange"> {
  value: T;
  options: readonly Option<T>[];
  onChange: (value: T) => void;
}

/** A native select whose values keep their type; `null` is the option with the empty value. */
export function Select<T extends string | number | null>({
  value,
  options,
  onChange,
  className,
  ...rest
}: SelectProps<T>) {
  return (
    <div className={cx("relative", className)}>
      <select
        {...useFieldControl()}
        {...rest}
        className="control appearance-none truncate pr-8"
        value={value ?? ""}
        onChange={(event) => {
          const chosen = options[event.target.selectedIndex];
          if (chosen) onChange(chosen.value);
        }}
      >
        {options.map((option) => (
          <option key={option.value ?? ""} value={option.value ?? ""}>
            {option.label}
          </option>
        ))}
      </select>
      <ChevronDown
        size={15}
        className="pointer-events-none absolute top-1/2 right-2.5 -translate-y-1/2 text-muted"
      />
    </div>
  );
}
