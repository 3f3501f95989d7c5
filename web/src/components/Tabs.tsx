import { cx } from "@/lib/cx";
import { CircleAlert } from "lucide-react";
import { useId, type KeyboardEvent, type ReactNode } from "react";
import type { Option } from "./Select";

export interface Tab<T> extends Option<T> {
  /** Marks a tab whose panel holds a faulty input. */
  faulty?: boolean;
}

interface TabsProps<T> {
  /** The accessible name of the tab list. */
  label: string;
  value: T;
  tabs: readonly Tab<T>[];
  onChange: (value: T) => void;
  /** The panel of the selected tab. */
  children: ReactNode;
}

export function Tabs<T extends string>({ label, value, tabs, onChange, children }: TabsProps<T>) {
  const id = useId();
  const selected = tabs.findIndex((tab) => tab.value === value);

  function moveWithKeys(event: KeyboardEvent) {
    const targets: Record<string, number> = {
      ArrowLeft: selected - 1,
      ArrowRight: selected + 1,
      Home: 0,
      End: -1,
    };
    const index = targets[event.key];
    const tab = index === undefined ? undefined : tabs.at(index % tabs.length);
    if (!tab) return;
    event.preventDefault();
    event.stopPropagation();
    onChange(tab.value);
    document.getElementById(`${id}-${tab.value}`)?.focus();
  }

  return (
    <div className="flex flex-col gap-5">
      <div
        role="tablist"
        aria-label={label}
        onKeyDown={moveWithKeys}
        className="flex gap-x-1 overflow-x-auto shadow-[inset_0_-1px_var(--line)]"
      >
        {tabs.map((tab, index) => (
          <button
            key={tab.value}
            id={`${id}-${tab.value}`}
            type="button"
            role="tab"
            aria-selected={index === selected}
            aria-controls={`${id}-panel`}
            tabIndex={index === selected ? 0 : -1}
            onClick={() => onChange(tab.value)}
            className={cx(
              "flex shrink-0 items-center gap-1.5 rounded-t-md border-b-2 px-3 py-2 font-medium -outline-offset-2 transition-colors",
              index === selected ? "border-accent" : "border-transparent text-muted hover:text-ink",
            )}
          >
            {tab.label}
            {tab.faulty && (
              <CircleAlert role="img" aria-label="mit Fehlern" size={14} className="text-danger" />
            )}
          </button>
        ))}
      </div>
      <div
        id={`${id}-panel`}
        role="tabpanel"
        aria-labelledby={`${id}-${value}`}
        className="flex flex-col gap-5"
      >
        {children}
      </div>
    </div>
  );
}
