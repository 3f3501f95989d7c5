import type { BoardProperty } from "@/api/board";
import { Badge } from "@/components/Badge";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { useCellReader } from "@/domain/priceCells";
import { soldClasses } from "@/domain/roomClasses";
import type { Night } from "@/lib/dates";
import { counted, score } from "@/lib/format";
import { navigate } from "@/shell/navigation";
import { chooseHouse } from "@/shell/selection";
import { ClassTile } from "./ClassTile";
import { NightMarket } from "./NightMarket";
import { UnitList } from "./UnitList";

export function HouseNight({ house, night }: { house: BoardProperty; night: Night }) {
  const day = house.days.find(({ date }) => date === night);
  const read = useCellReader(house);
  const facts = [
    house.area_name,
    house.review_score !== null && `Bewertung ${score(house.review_score)}`,
    house.strategy.set && `Regel „${house.strategy.name}“`,
  ];

  return (
    <Card
      title={house.name}
      description={facts.filter(Boolean).join(" · ")}
      actions={
        house.urgent > 0 && (
          <Badge tone="danger">
            {counted(house.urgent, "dringende Nacht", "dringende Nächte")}
          </Badge>
        )
      }
    >
      <div className="flex flex-col gap-4">
        <RuleTrouble house={house} />
        {day?.signal && <Callout>{day.signal}</Callout>}
        {day ? (
          <>
            <div className="grid gap-3 @3xl:auto-cols-fr @3xl:grid-flow-col">
              {soldClasses(house).map(({ code, label }) => (
                <ClassTile
                  key={`${night}|${code}`}
                  house={house.key}
                  label={label}
                  cell={day[code]}
                  price={read(night, code, day[code])}
                />
              ))}
            </div>
            <NightMarket house={house.key} day={day} />
            <UnitList house={house} day={day} read={read} />
          </>
        ) : (
          <p className="text-muted">Für diese Nacht hat das Haus noch keinen Preis.</p>
        )}
      </div>
    </Card>
  );
}

function RuleTrouble({ house: { key, strategy } }: { house: BoardProperty }) {
  if (strategy.set && strategy.errors.length === 0) return null;
  const openRule = () => {
    chooseHouse(key);
    navigate("strategy");
  };
  return (
    <Callout
      tone="warn"
      title={strategy.set ? "Die Regel meldet ein Problem" : "Noch keine Strategie"}
      action={
        <Button size="sm" onClick={openRule}>
          Zur Regel
        </Button>
      }
    >
      {strategy.set ? strategy.errors.join(" ") : "Ohne Regel gibt es keinen SOLL."}
    </Callout>
  );
}
