import type { Option } from "@/components/Select";
import { useId } from "react";

interface CheckGroupProps<T> {
  label: string;
  help?: string;
  options: readonly Option<T>[];
  values: readonly T[];
  /** Values that no option names are kept. */
  onChange: (values: T[]) => void;
}

export function CheckGroup<T extends string | number>({
  label,
  help,
  options,
  values,
  onChange,
}: CheckGroupProps<T>) {
  const id = useId();
  return (
    <div role="group" aria-labelledby={id} className="col-span-full flex flex-col gap-1.5">
      <p id={id} className="text-[0.8125rem] font-medium">
        {label}
      </p>
      <div className="flex flex-wrap gap-2">
        {options.map(({ value, label }) => (
          <label
            key={value}
            className="flex cursor-pointer items-center gap-2 rounded-lg border px-2.5 py-1.5 text-[0.8125rem] has-checked:border-accent/50 has-checked:bg-accent-soft"
          >
            <input
              type="checkbox"
              className="accent-accent"
              checked={values.includes(value)}
              onChange={(event) =>
                onChange(
                  event.target.checked
                    ? [...values, value]
                    : values.filter((other) => other !== value),
                )
              }
            />
            {label}
          </label>
        ))}
      </div>
      {help && <p className="text-xs text-muted">{help}</p>}
    </div>
  );
}
