import { cx } from "@/lib/cx";
import { LoaderCircle, type LucideIcon } from "lucide-react";
import type { ComponentProps } from "react";

const VARIANTS = {
  primary: "bg-accent text-on-accent enabled:hover:bg-accent-hover",
  secondary: "border border-line-strong bg-surface text-ink enabled:hover:bg-sunken",
  ghost: "text-muted enabled:hover:bg-sunken enabled:hover:text-ink",
  danger: "border border-danger/40 text-danger enabled:hover:bg-danger-soft",
};

interface ButtonProps extends ComponentProps<"button"> {
  variant?: keyof typeof VARIANTS;
  size?: "sm" | "md";
  icon?: LucideIcon;
  /** Shows a spinner and ignores clicks, but keeps the focus. */
  busy?: boolean;
}

export function Button({
  variant = "secondary",
  size = "md",
  icon,
  busy = false,
  className,
  children,
  onClick,
  ...rest
}: ButtonProps) {
  const Icon = busy ? LoaderCircle : icon;
  const small = size === "sm";
  return (
    <button
      type="button"
      aria-disabled={busy || undefined}
      onClick={busy ? (event) => event.preventDefault() : onClick}
      className={cx(
        "inline-flex shrink-0 items-center justify-center rounded-lg font-medium whitespace-nowrap transition-colors disabled:opacity-50",
        small ? "h-7.5 min-w-7.5 gap-1.5 text-xs" : "h-9 min-w-9 gap-2 text-sm",
        children != null && (small ? "px-2.5" : "px-3.5"),
        VARIANTS[variant],
        className,
      )}
      {...rest}
    >
      {Icon && <Icon size={small ? 14 : 16} className={cx("shrink-0", busy && "animate-spin")} />}
      {children}
    </button>
  );
}

interface IconButtonProps extends Omit<ButtonProps, "children"> {
  icon: LucideIcon;
  /** The accessible name and the tooltip. */
  label: string;
}

export function IconButton({ label, variant = "ghost", ...rest }: IconButtonProps) {
  return <Button aria-label={label} title={label} variant={variant} {...rest} />;
}
