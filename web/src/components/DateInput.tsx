import type { Night } from "@/lib/dates";
import { useState } from "react";
import { TextInput } from "./TextInput";

interface DateInputProps {
  value: Night;
  min: Night;
  max: Night;
  /** Called only with a complete date from `min` to `max`. */
  onChange: (value: Night) => void;
}

export function DateInput({ value, min, max, onChange }: DateInputProps) {
  // Typing passes through dates such as the year 0002, which must neither count nor be put right.
  const [unfinished, setUnfinished] = useState<string | null>(null);
  return (
    <TextInput
      type="date"
      min={min}
      max={max}
      value={unfinished ?? value}
      onChange={(text) => {
        const usable = text.length === min.length && text >= min && text <= max;
        setUnfinished(usable ? null : text);
        if (usable) onChange(text);
      }}
      onBlur={() => setUnfinished(null)}
    />
  );
}
