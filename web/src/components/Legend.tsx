import { cx } from "@/lib/cx";

export interface LegendItem {
  label: string;
  /** The classes that draw the sample. */
  swatch: string;
}

export function Legend({ items, title }: { items: LegendItem[]; title?: string }) {
  return (
    <ul title={title} className="flex flex-wrap gap-x-4 gap-y-1 text-xs text-muted">
      {items.map(({ label, swatch }) => (
        <li key={label} className="flex items-center gap-1.5">
          <span className={cx("shrink-0", swatch)} />
          {label}
        </li>
      ))}
    </ul>
  );
}
