import type { Competitor } from "@/api/market";
import { Badge } from "@/components/Badge";
import { ScrollArea } from "@/components/ScrollArea";
import { cx } from "@/lib/cx";
import { euros, score } from "@/lib/format";
import type { OwnOffer, RankedRow } from "./ranking";

/** The terms of an offer that are worth a word. */
const TERMS: Record<string, string> = {
  breakfast: "Frühstück",
  half_board: "Halbpension",
  full_board: "Vollpension",
  all_inclusive: "All inclusive",
  flexible: "stornierbar",
  non_refundable: "nicht stornierbar",
};

function termsOf(rival: Competitor): string {
  return [
    TERMS[rival.meal_plan],
    TERMS[rival.cancel_policy],
    rival.member_price && "Mitgliederpreis",
    !rival.taxes_included && "zzgl. Steuern",
    rival.rooms_left !== null && `noch ${rival.rooms_left} frei`,
  ]
    .filter(Boolean)
    .join(" · ");
}

const scoreText = (value: number | null) => (value === null ? "–" : score(value));

export function RankingTable({ rows }: { rows: RankedRow[] }) {
  return (
    <ScrollArea label="Häuser nach Preis" className="rounded-b-xl">
      <table className="data-table">
        <thead>
          <tr>
            <th className="num w-0">Platz</th>
            <th>Haus</th>
            <th className="num">Preis</th>
            <th>Angebot</th>
            <th>Lage</th>
            <th className="num">Bewertung</th>
            <th className="num">Entfernung</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) =>
            "own" in row ? (
              <OwnRow key={`own|${row.own.key}`} own={row.own} place={row.place} />
            ) : (
              <RivalRow key={row.rival.hotel_key} rival={row.rival} place={row.place} />
            ),
          )}
        </tbody>
      </table>
    </ScrollArea>
  );
}

function OwnRow({ own, place }: { own: OwnOffer; place: number | null }) {
  return (
    <tr className="bg-accent-soft">
      <td className="num font-semibold text-accent">{place}</td>
      <th scope="row">
        <span className="mr-2 font-semibold">{own.name}</span>
        <span className="rounded-md bg-accent px-1.5 py-0.5 text-xs whitespace-nowrap text-on-accent">
          Ihr Haus
        </span>
      </th>
      <td className="num font-semibold text-accent">{euros(own.price)}</td>
      <td className="text-xs">SOLL des Doppelzimmers</td>
      <td>{own.area_name}</td>
      <td className="num">{scoreText(own.review_score)}</td>
      <td />
    </tr>
  );
}

function RivalRow({ rival, place }: { rival: Competitor; place: number | null }) {
  return (
    <tr className={cx(place === null && "text-muted")}>
      <td className="num text-muted">{place ?? "–"}</td>
      <th scope="row" className="min-w-52">
        <span className="flex flex-wrap items-center gap-x-2">
          {rival.name}
          {!!rival.stars && (
            <span className="text-xs font-normal text-muted">{Math.round(rival.stars)}★</span>
          )}
          <Exclusion rival={rival} />
        </span>
      </th>
      <td className="num font-medium">
        {rival.counted && rival.price_before !== null && rival.price_before > rival.price && (
          <s className="mr-2 text-xs font-normal text-muted">{euros(rival.price_before)}</s>
        )}
        {euros(rival.counted ? rival.price : null)}
      </td>
      <td className="text-xs text-muted">{rival.counted && termsOf(rival)}</td>
      <td className="text-muted">{rival.area_name ?? "Lage unbekannt"}</td>
      <td className="num">{scoreText(rival.review_score)}</td>
      <td className="num text-muted">
        {rival.distance_km === null ? "–" : `${score(rival.distance_km)} km`}
      </td>
    </tr>
  );
}

/** Why a rival's price does not count. */
function Exclusion({ rival }: { rival: Competitor }) {
  if (rival.is_sold_out) return <Badge tone="info">ausgebucht</Badge>;
  if (!rival.plausible) {
    return (
      <Badge tone="warn" title="Unglaubwürdig günstig; die Regel rechnet nicht damit.">
        Ausreißer
      </Badge>
    );
  }
  if (rival.comparable) return null;
  return (
    <Badge title="Sterne, Hausart oder Zimmer passen nicht zu Ihrem Haus.">
      nicht vergleichbar
    </Badge>
  );
}
