import type { PricedClass } from "@/api/board";
import type { RulePreview } from "@/api/strategy";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { Figure, Figures } from "@/components/Figures";
import { Segmented } from "@/components/Segmented";
import { EmptyState, Loaded } from "@/components/States";
import { ROOM_CLASSES } from "@/domain/roomClasses";
import { cx } from "@/lib/cx";
import type { UseQueryResult } from "@tanstack/react-query";
import { ChartLine } from "lucide-react";
import { memo, useState } from "react";
import { PreviewChart } from "./PreviewChart";
import { PreviewTable } from "./PreviewTable";

interface PreviewProps {
  query: UseQueryResult<RulePreview>;
  hasMarket: boolean;
  /** The rule was edited since this preview was asked for. */
  outdated: boolean;
}

export function Preview({ query, hasMarket, outdated }: PreviewProps) {
  const [wanted, setWanted] = useState<PricedClass>("double");
  const classes = ROOM_CLASSES.filter(({ id }) =>
    query.data?.nights.some((row) => row.room === id),
  );
  const room = (classes.find(({ id }) => id === wanted) ?? classes[0])?.id ?? wanted;

  return (
    <Card
      flush
      title="Vorschau"
      description="Was die Regel auf dem heutigen Markt täte. Handpreise sind nicht eingerechnet."
      actions={
        classes.length > 1 && (
          <Segmented
            label="Zimmerart"
            value={room}
            options={classes.map(({ id, label }) => ({ value: id, label }))}
            onChange={setWanted}
          />
        )
      }
    >
      {hasMarket ? (
        <div
          className={cx(
            "transition-opacity",
            (outdated || query.isPlaceholderData) && "opacity-60 delay-300",
          )}
        >
          <Loaded query={query}>{(preview) => <Result preview={preview} room={room} />}</Loaded>
        </div>
      ) : (
        <EmptyState icon={ChartLine} title="Noch keine Marktdaten">
          Speichern Sie die Regel und wählen Sie links unten „Preise synchronisieren“; danach
          rechnet die Vorschau.
        </EmptyState>
      )}
    </Card>
  );
}

const Result = memo(function Result({
  preview,
  room,
}: {
  preview: RulePreview;
  room: PricedClass;
}) {
  const { priced, unpriced, held, ms, uncertain } = preview.outcome;
  const rows = preview.nights.filter((row) => row.room === room);
  if (priced === 0) return <EmptyState icon={ChartLine} title="Die Regel macht keinen Preis" />;
  return (
    <>
      <div className="flex flex-col gap-4 border-b px-5 pb-5">
        <Figures>
          <Figure label="Preise">{priced}</Figure>
          <Figure label="Änderungen">{preview.moves}</Figure>
          <Figure label="Von Schutzregeln gehalten">{held}</Figure>
          <Figure label="Ohne Preis">{unpriced}</Figure>
          <Figure label="Rechenzeit">{ms} ms</Figure>
        </Figures>
        {uncertain > 0 && (
          <Callout title="Einige Preise sind vorläufig">
            Die Regel fragt nach mehr Markt, als gelesen ist. Nach dem Speichern holt die nächste
            Synchronisierung ihn.
          </Callout>
        )}
        <PreviewChart rows={rows} />
      </div>
      <PreviewTable rows={rows} />
    </>
  );
});
