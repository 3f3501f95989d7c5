import { cx } from "@/lib/cx";
import { useId, type ReactNode } from "react";

interface SwitchProps {
  label: string;
  help?: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  className?: string;
}

export function Switch({ label, help, checked, onChange, disabled, className }: SwitchProps) {
  const id = useId();
  return (
    <div className={cx("flex items-start gap-2.5", className)}>
      <button
        id={id}
        type="button"
        role="switch"
        aria-checked={checked}
        aria-describedby={help ? `${id}-help` : undefined}
        disabled={disabled}
        onClick={() => onChange(!checked)}
        className={cx(
          "h-5 w-8.5 shrink-0 rounded-full p-0.5 transition-colors disabled:opacity-50",
          checked ? "bg-signal-green" : "bg-line-strong",
        )}
      >
        <span
          className={cx(
            "block size-4 rounded-full bg-white shadow-sm transition-transform",
            checked && "translate-x-3.5",
          )}
        />
      </button>
      <div className="min-w-0">
        <label htmlFor={id} className="block text-[0.8125rem]/5 font-medium">
          {label}
        </label>
        {help && (
          <p id={`${id}-help`} className="mt-0.5 text-xs text-muted">
            {help}
          </p>
        )}
      </div>
    </div>
  );
}
