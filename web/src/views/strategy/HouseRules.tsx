import type { HotelConfig } from "@/api/settings";
import type { RuleHeader } from "@/api/strategy";
import { Badge } from "@/components/Badge";
import { cx } from "@/lib/cx";
import { useRuleHeaders } from "./ruleHeaders";

interface HouseRulesProps {
  hotels: HotelConfig[];
  drafts: Record<string, string | undefined>;
  current: string;
  onPick: (house: string) => void;
}

const inBrief = ({ name, place, stars_de }: RuleHeader) =>
  `${name ?? "eigene Regel"} · ${place} · ${stars_de}`;

/** Every house's saved rule in brief; a click opens it. */
export function HouseRules({ hotels, drafts, current, onPick }: HouseRulesProps) {
  const headers = useRuleHeaders(
    hotels.map(({ strategy, stars }) => ({ sql: strategy.sql, stars })),
  );
  return (
    <div
      role="group"
      aria-label="Regeln der Hotels"
      className="grid grid-cols-[repeat(auto-fit,minmax(min(15rem,100%),1fr))] gap-3"
    >
      {hotels.map(({ id, name, strategy }, index) => {
        const header = headers?.[index];
        return (
          <button
            key={id}
            type="button"
            aria-pressed={id === current}
            onClick={() => onPick(id)}
            className={cx(
              "rounded-xl border bg-surface px-4 py-3 text-left shadow-card",
              id === current ? "border-accent ring-1 ring-accent" : "hover:border-line-strong",
            )}
          >
            <span className="flex items-center justify-between gap-2">
              <span className="truncate font-semibold">{name}</span>
              {drafts[id] !== undefined && <Badge tone="warn">nicht gespeichert</Badge>}
            </span>
            <span className="mt-0.5 block min-h-4 truncate text-xs text-muted">
              {strategy.sql.trim() === "" ? "Noch keine Strategie" : header && inBrief(header)}
            </span>
          </button>
        );
      })}
    </div>
  );
}
