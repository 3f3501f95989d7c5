import { Card } from "@/components/Card";
import type { Editor } from "./draft";
import { FieldGrid } from "./form/FieldGrid";
import * as tables from "./tables";

export function PricingSection({ editor }: { editor: Editor }) {
  return (
    <>
      <Card
        title="Preisbildung"
        description="Gilt für alle Hotels; den Preis selbst macht die Strategie."
      >
        <FieldGrid specs={tables.PRICING_FIELDS} {...editor.section("pricing")} />
      </Card>
      <Card
        title="Chancen"
        description="Welche Empfehlungen der Status auf diesem Computer hervorhebt."
      >
        <FieldGrid specs={tables.OPPORTUNITY_FIELDS} {...editor.section("ui")} />
      </Card>
    </>
  );
}

export function CollectionSection({ editor }: { editor: Editor }) {
  const collection = editor.section("collection");
  const { reader } = collection.record;
  return (
    <>
      <Card
        title="Aktualität"
        description={
          reader
            ? `Den Markt liest der Computer „${reader.name}“ für alle.`
            : "Den Markt liest der Computer, der zuerst synchronisiert."
        }
      >
        <FieldGrid specs={tables.FRESHNESS_FIELDS} {...collection} />
      </Card>
      <Card
        title="Tempo"
        description="Mehr ist schneller, wird von der Buchungsplattform aber eher abgewiesen."
      >
        <FieldGrid specs={tables.PACE_FIELDS} {...collection} />
      </Card>
    </>
  );
}

export function ComputerSection({ editor }: { editor: Editor }) {
  return (
    <>
      <Card
        title="Start und Meldungen"
        description="Alles auf dieser Seite gilt nur für diesen Computer."
      >
        <FieldGrid specs={tables.START_FIELDS} {...editor.section("ui")} />
      </Card>
      <Card title="Fenster" description="Wirkt ab dem nächsten Start.">
        <FieldGrid specs={tables.WINDOW_FIELDS} {...editor.section("ui")} />
      </Card>
      <Card title="Lesen und Übertragen">
        <FieldGrid specs={tables.BROWSER_FIELDS} {...editor.section("collection")} />
      </Card>
    </>
  );
}
