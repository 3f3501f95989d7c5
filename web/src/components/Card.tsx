import { cx } from "@/lib/cx";
import { useId, type ReactNode } from "react";

interface CardProps {
  /** Makes the card a region of that name. */
  title?: ReactNode;
  description?: ReactNode;
  actions?: ReactNode;
  /** Lets the content (a table, a list) run to the card's edges. */
  flush?: boolean;
  className?: string;
  children?: ReactNode;
}

export function Card({ title, description, actions, flush, className, children }: CardProps) {
  const id = useId();
  return (
    <section
      aria-labelledby={title ? id : undefined}
      className={cx("min-w-0 rounded-xl border bg-surface shadow-card", className)}
    >
      {title && (
        <div className="flex flex-wrap items-center justify-between gap-x-4 gap-y-2 px-5 py-4">
          <div className="min-w-0 flex-1 basis-48">
            <h2 id={id} className="text-[0.9375rem] font-semibold">
              {title}
            </h2>
            {description && <div className="mt-0.5 text-[0.8125rem] text-muted">{description}</div>}
          </div>
          {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
        </div>
      )}
      {flush || !children ? (
        children
      ) : (
        <div className={cx("p-5", !!title && "pt-0")}>{children}</div>
      )}
    </section>
  );
}
