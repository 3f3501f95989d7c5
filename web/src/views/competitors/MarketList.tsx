import type { Competitor, SetRead } from "@/api/market";
import { Callout } from "@/components/Callout";
import { Figure, Figures } from "@/components/Figures";
import { EmptyState } from "@/components/States";
import { MarketPlot } from "@/domain/MarketPlot";
import { countedPrices } from "@/domain/marketPrices";
import { euros, wholeEuros } from "@/lib/format";
import { quantile } from "@/lib/scale";
import { SearchX } from "lucide-react";
import { ranking, type OwnOffer } from "./ranking";
import { RankingTable } from "./RankingTable";

interface MarketListProps {
  rivals: Competitor[];
  own: OwnOffer[];
  read: SetRead;
}

const READ_ALL = "„Ganze Stadt lesen“ holt alle Häuser dieser Nacht.";

export function MarketList({ rivals, own, read }: MarketListProps) {
  if (rivals.length === 0) {
    return (
      <EmptyState
        icon={SearchX}
        title={
          read.whole ? "Hier bietet niemand ein Zimmer an" : "Noch keine Preise für diese Nacht"
        }
      >
        {!read.whole && READ_ALL}
      </EmptyState>
    );
  }
  const prices = countedPrices(rivals);
  return (
    <>
      <div className="flex flex-col gap-4 border-b px-5 pb-5">
        {!read.whole && (
          <Callout title="Die Liste ist nicht vollständig">
            Belvora liest nur so weit, wie die Regel es braucht. {READ_ALL}
          </Callout>
        )}
        <Figures>
          <Figure label="Vergleichbare Häuser">{prices.length}</Figure>
          <Figure label="Günstigstes">{euros(prices[0])}</Figure>
          {read.whole && (
            <>
              <Figure label="Marktmitte">{wholeEuros(quantile(prices, 0.5))}</Figure>
              <Figure label="Teuerstes">{euros(prices.at(-1))}</Figure>
            </>
          )}
          <Figure label="Ausgebucht">{rivals.filter((rival) => rival.is_sold_out).length}</Figure>
        </Figures>
        <MarketPlot
          rows={rivals}
          whole={read.whole}
          marks={own.map(({ name, price }) => ({ label: name, price }))}
        />
      </div>
      <RankingTable rows={ranking(rivals, own)} />
    </>
  );
}
