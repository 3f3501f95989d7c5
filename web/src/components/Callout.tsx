import { cx } from "@/lib/cx";
import { CircleAlert, CircleCheck, Info, TriangleAlert } from "lucide-react";
import type { ReactNode } from "react";
import { TINT } from "./tone";

const ICONS = { info: Info, accent: CircleCheck, warn: TriangleAlert, danger: CircleAlert };

interface CalloutProps {
  tone?: keyof typeof ICONS;
  title?: string;
  action?: ReactNode;
  className?: string;
  children?: ReactNode;
}

/** A remark that stays in place; a `danger` one is announced as an alert. */
export function Callout({ tone = "info", title, action, className, children }: CalloutProps) {
  const Icon = ICONS[tone];
  return (
    <div
      role={tone === "danger" ? "alert" : undefined}
      className={cx(
        "flex flex-wrap items-center gap-3 rounded-lg px-3.5 py-2.5",
        TINT[tone],
        className,
      )}
    >
      <div className="flex min-w-0 flex-1 basis-56 gap-2.5">
        <Icon size={16} className="mt-0.5 shrink-0" />
        <div className="min-w-0 text-[0.8125rem]/5 wrap-break-word">
          {title && <p className="font-semibold">{title}</p>}
          {children && <div className="text-ink">{children}</div>}
        </div>
      </div>
      {action}
    </div>
  );
}
