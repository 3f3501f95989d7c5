import { cx } from "@/lib/cx";
import type { ComponentProps } from "react";

/** A box that scrolls, also from the keyboard. */
export function ScrollArea({
  label,
  className,
  ...rest
}: ComponentProps<"div"> & { label: string }) {
  return (
    <div
      role="group"
      aria-label={label}
      tabIndex={0}
      className={cx("relative overflow-auto -outline-offset-2", className)}
      {...rest}
    />
  );
}
