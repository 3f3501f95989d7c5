import type { BoardProperty } from "@/api/board";
import { useBoard } from "@/api/live";
import { areaName, useCompetitors, useMarket } from "@/api/market";
import { Card } from "@/components/Card";
import { Segmented } from "@/components/Segmented";
import { Loaded } from "@/components/States";
import { NightPicker } from "@/domain/NightPicker";
import { NoHouses, NoNights } from "@/domain/NoNights";
import { ReadNightButton } from "@/domain/ReadNightButton";
import { cx } from "@/lib/cx";
import type { Night } from "@/lib/dates";
import { useChosenHouse, useNights } from "@/shell/selection";
import { useState } from "react";
import { MarketList } from "./MarketList";
import type { OwnOffer } from "./ranking";

type Scope = "rule" | "area" | "town";

export function CompetitorsView() {
  const { properties } = useBoard();
  const house = useChosenHouse() ?? properties[0];
  const { night } = useNights();
  if (!house) return <NoHouses />;
  if (night === undefined) return <NoNights />;

  return (
    <div className="flex flex-col gap-4">
      <NightPicker night={night} action={<ReadNightButton night={night} town />} />
      <HouseMarket house={house} night={night} />
    </div>
  );
}

/** The own houses' double rooms; the program keeps them out of the market it lists. */
function ownOffers(houses: BoardProperty[], night: Night): OwnOffer[] {
  return houses.flatMap(({ key, name, area_name, review_score, days }) => {
    const cell = days.find(({ date }) => date === night)?.dz;
    return cell?.sells && cell.target !== null
      ? { key, name, area_name, review_score, price: cell.target }
      : [];
  });
}

function HouseMarket({ house, night }: { house: BoardProperty; night: Night }) {
  const { properties } = useBoard();
  const chosen = useChosenHouse();
  const market = useMarket().data;
  const [wanted, setWanted] = useState<Scope>("rule");
  const scope = wanted === "area" && house.area === null ? "rule" : wanted;
  const list = useCompetitors({
    date: night,
    class: "double",
    scope: scope === "area" ? `a${house.area}` : "city",
    property: chosen?.key,
  });

  const scopes: { value: Scope; label: string }[] = [
    { value: "rule", label: "Markt der Regel" },
    ...(house.area === null ? [] : [{ value: "area" as const, label: "Eigene Lage" }]),
    { value: "town", label: "Ganze Stadt" },
  ];
  const place = {
    rule: list.data?.market,
    area: areaName(market, house.area),
    town: market?.whole,
  }[scope];
  const ownHouses = {
    rule: [house],
    area: properties.filter(({ area }) => area === house.area),
    town: properties,
  }[scope];

  return (
    <Card
      flush
      title={`Der Markt für ${house.name}`}
      description={["Zwei Gäste, eine Nacht", place].filter(Boolean).join(" · ")}
      actions={<Segmented label="Umfang" value={scope} options={scopes} onChange={setWanted} />}
    >
      <Loaded query={list}>
        {({ rows, rule, town }) => (
          <div
            className={cx("transition-opacity", list.isPlaceholderData && "opacity-50 delay-300")}
          >
            <MarketList
              rivals={scope === "rule" ? rows.filter((row) => row.in_rule) : rows}
              own={ownOffers(ownHouses, night)}
              read={scope === "rule" ? rule : town}
            />
          </div>
        )}
      </Loaded>
    </Card>
  );
}
