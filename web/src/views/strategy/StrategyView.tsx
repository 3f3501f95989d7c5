import { configQuery, type HotelConfig } from "@/api/settings";
import { Loaded } from "@/components/States";
import { NoHouses } from "@/domain/NoNights";
import { useChosenHouse } from "@/shell/selection";
import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { HouseRules } from "./HouseRules";
import { RuleWorkbench } from "./RuleWorkbench";

export function StrategyView() {
  const config = useQuery(configQuery);
  return (
    <Loaded query={config}>
      {({ hotels }) => <Rules hotels={hotels.filter((hotel) => hotel.active)} />}
    </Loaded>
  );
}

function Rules({ hotels }: { hotels: HotelConfig[] }) {
  const chosen = useChosenHouse()?.key;
  const [picked, setPicked] = useState<string>();
  // Drafts lie beside the settings, by house, so neither a reload nor a change of house loses one.
  const [drafts, setDrafts] = useState<Record<string, string | undefined>>({});

  const hotel = hotels.find(({ id }) => id === (chosen ?? picked)) ?? hotels[0];
  if (!hotel) return <NoHouses />;
  const { id, strategy } = hotel;
  const setDraft = (sql?: string) =>
    setDrafts((held) => ({ ...held, [id]: sql === strategy.sql ? undefined : sql }));

  return (
    <div className="flex flex-col gap-4">
      {chosen === undefined && hotels.length > 1 && (
        <HouseRules hotels={hotels} drafts={drafts} current={id} onPick={setPicked} />
      )}
      <RuleWorkbench
        key={id}
        hotel={hotel}
        draft={drafts[id]}
        onDraft={setDraft}
        onSaved={(sql) =>
          setDrafts((held) => (held[id] === sql ? { ...held, [id]: undefined } : held))
        }
      />
    </div>
  );
}
