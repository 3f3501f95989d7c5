import { cx } from "@/lib/cx";
import { useId } from "react";
import type { Option } from "./Select";

interface SegmentedProps<T> {
  /** The accessible name of the group. */
  label: string;
  value: T;
  options: readonly Option<T>[];
  onChange: (value: T) => void;
}

/** A few exclusive choices side by side: native radio buttons, so the arrow keys work. */
export function Segmented<T extends string | number>({
  label,
  value,
  options,
  onChange,
}: SegmentedProps<T>) {
  const name = useId();
  return (
    <div
      role="radiogroup"
      aria-label={label}
      className="inline-flex max-w-full flex-wrap rounded-lg border bg-sunken p-0.5"
    >
      {options.map((option) => (
        <label
          key={option.value}
          className={cx(
            "relative rounded-md px-3 py-1.25 text-[0.8125rem]/5 font-medium whitespace-nowrap outline-accent transition-colors has-focus-visible:outline-2",
            option.value === value
              ? "bg-surface shadow-card ring-1 ring-line-strong"
              : "text-muted hover:text-ink",
          )}
        >
          <input
            type="radio"
            name={name}
            checked={option.value === value}
            onChange={() => onChange(option.value)}
            className="absolute inset-0 size-full cursor-pointer opacity-0"
          />
          {option.label}
        </label>
      ))}
    </div>
  );
}
