import { cx } from "@/lib/cx";
import type { ComponentProps } from "react";
import { useFieldControl } from "./Field";

interface TextValue {
  value: string;
  onChange: (value: string) => void;
}

type Props<Tag extends "input" | "textarea"> = Omit<ComponentProps<Tag>, keyof TextValue> &
  TextValue;

export function TextInput({ onChange, className, ...rest }: Props<"input">) {
  return (
    <input
      autoComplete="off"
      {...useFieldControl()}
      {...rest}
      className={cx("control", className)}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export function TextArea({ onChange, className, ...rest }: Props<"textarea">) {
  return (
    <textarea
      {...useFieldControl()}
      {...rest}
      className={cx("control py-2", className)}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}
