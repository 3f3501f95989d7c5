import { useBoard } from "@/api/live";
import { useMarket } from "@/api/market";
import { offerPrefsQuery, templatesQuery } from "@/api/offer";
import { Loaded } from "@/components/States";
import { Tabs } from "@/components/Tabs";
import { NoHouses } from "@/domain/NoNights";
import { useStore } from "@/lib/store";
import { useChosenHouse } from "@/shell/selection";
import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { ComposeTab } from "./compose/ComposeTab";
import { enquiryStore } from "./enquiry";
import { TemplatesTab } from "./editors/TemplatesTab";
import { VariablesTab } from "./editors/VariablesTab";
import { WordsTab } from "./editors/WordsTab";
import { useOffer, type OfferSources } from "./useOffer";

const TABS = [
  { value: "compose", label: "Angebot schreiben", Panel: ComposeTab },
  { value: "templates", label: "Vorlagen", Panel: TemplatesTab },
  { value: "variables", label: "Eigene Variablen", Panel: VariablesTab },
  { value: "words", label: "Wortschatz", Panel: WordsTab },
] as const;

export function OfferView() {
  const houses = useBoard().properties;
  const wanted = useStore(enquiryStore).house;
  const chosen = useChosenHouse();
  const market = useMarket();
  const templates = useQuery(templatesQuery);
  const prefs = useQuery(offerPrefsQuery);

  const house = houses.find(({ key }) => key === wanted) ?? chosen ?? houses[0];
  if (!house) return <NoHouses />;
  return (
    <Loaded query={market}>
      {(market) => (
        <Loaded query={templates}>
          {(ownTemplates) => (
            <Loaded query={prefs}>
              {(storedPrefs) => <OfferTabs {...{ house, market, ownTemplates, storedPrefs }} />}
            </Loaded>
          )}
        </Loaded>
      )}
    </Loaded>
  );
}

function OfferTabs(sources: OfferSources) {
  const offer = useOffer(sources);
  const [shown, setShown] = useState<(typeof TABS)[number]["value"]>("compose");
  return (
    <div className="@container mx-auto w-full max-w-6xl">
      <Tabs label="Angebot" value={shown} tabs={TABS} onChange={setShown}>
        {TABS.map(({ value, Panel }) => value === shown && <Panel key={value} offer={offer} />)}
      </Tabs>
    </div>
  );
}
