import { useBoard } from "@/api/live";
import type { HotelConfig } from "@/api/settings";
import { Badge } from "@/components/Badge";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { useDebounced } from "@/lib/timing";
import { BookOpen } from "lucide-react";
import { useMemo, useState } from "react";
import { HeaderInWords } from "./HeaderInWords";
import { ManualDialog } from "./manual/ManualDialog";
import { Preview } from "./Preview";
import { useRuleHeaders } from "./ruleHeaders";
import { SaveRuleButton } from "./SaveRuleButton";
import { SqlEditor } from "./SqlEditor";
import { STARTERS } from "./starters";
import { usePreview } from "./usePreview";

const PREVIEW_DELAY_MS = 450;

interface RuleWorkbenchProps {
  hotel: HotelConfig;
  draft: string | undefined;
  /** Without a text, the draft is dropped. */
  onDraft: (sql?: string) => void;
  onSaved: (sql: string) => void;
}

/** One house's rule: the editor, the header in words and the prices that it would make. */
export function RuleWorkbench({ hotel, draft, onDraft, onSaved }: RuleWorkbenchProps) {
  const [manualOpen, setManualOpen] = useState(false);
  const sql = draft ?? hotel.strategy.sql;
  const settled = useDebounced(sql, PREVIEW_DELAY_MS);
  const hasRule = settled.trim() !== "";
  const { last_updated, collecting } = useBoard();
  const hasMarket = last_updated !== null || collecting;

  const preview = usePreview(hotel.id, settled, hasRule && hasMarket);
  const header = useRuleHeaders([{ sql: settled, stars: hotel.stars }])?.[0];
  const runErrors = preview.data?.outcome.errors;
  const errors = useMemo(
    () => (hasRule ? [...new Set([...(header?.errors ?? []), ...(runErrors ?? [])])] : []),
    [hasRule, header, runErrors],
  );

  return (
    <>
      <Card
        title={`Regel für ${hotel.name}`}
        description="Eine SQL-Abfrage mit den Spalten date, room, price und, wenn Sie mögen, why."
        actions={
          <>
            {draft !== undefined && <Badge tone="warn">nicht gespeichert</Badge>}
            <Button icon={BookOpen} onClick={() => setManualOpen(true)}>
              Anleitung
            </Button>
            <Button disabled={draft === undefined} onClick={() => onDraft()}>
              Verwerfen
            </Button>
            <SaveRuleButton hotel={hotel} draft={draft} hasMarket={hasMarket} onSaved={onSaved} />
          </>
        }
      >
        <div className="grid gap-5 @3xl:grid-cols-[minmax(0,1fr)_18rem]">
          <div className="flex min-w-0 flex-col gap-2">
            <SqlEditor value={sql} errors={errors} onChange={onDraft} />
            {errors.map((error) => (
              <Callout key={error} tone="danger">
                {error}
              </Callout>
            ))}
          </div>
          {sql.trim() === "" ? (
            <Starters onPick={onDraft} />
          ) : (
            header && <HeaderInWords header={header} />
          )}
        </div>
      </Card>
      {hasRule && <Preview query={preview} hasMarket={hasMarket} outdated={settled !== sql} />}
      {manualOpen && <ManualDialog hotel={hotel} onClose={() => setManualOpen(false)} />}
    </>
  );
}

function Starters({ onPick }: { onPick: (sql: string) => void }) {
  return (
    <div className="flex flex-col gap-2 @max-3xl:order-first">
      <h3 className="font-semibold">Mit einer Vorlage beginnen</h3>
      {STARTERS.map(({ title, summary, sql }) => (
        <button
          key={title}
          type="button"
          onClick={() => onPick(sql)}
          className="rounded-lg border border-line-strong px-3.5 py-3 text-left hover:border-accent hover:bg-accent-soft"
        >
          <span className="block font-medium">{title}</span>
          <span className="mt-0.5 block text-xs text-muted">{summary}</span>
        </button>
      ))}
    </div>
  );
}
