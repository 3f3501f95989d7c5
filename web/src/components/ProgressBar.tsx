import { cx } from "@/lib/cx";

interface ProgressBarProps {
  label: string;
  done: number;
  /** 0 while the amount of work is unknown. */
  total: number;
}

export function ProgressBar({ label, done, total }: ProgressBarProps) {
  const known = total > 0;
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuenow={known ? done : undefined}
      aria-valuemax={known ? total : undefined}
      className="h-1.5 overflow-hidden rounded-full bg-line"
    >
      <div
        className={cx(
          "h-full rounded-full bg-signal-green transition-[width]",
          !known && "animate-pulse",
        )}
        style={{ width: `${known ? Math.min(100, (100 * done) / total) : 100}%` }}
      />
    </div>
  );
}
