import { useBoard } from "@/api/live";
import { useMarket } from "@/api/market";
import { offerPrefsQuery, templatesQuery } from "@/api/offer";
import { Button } from "@/components/Button";
import { EmptyState, Loaded } from "@/components/States";
import { Tabs } from "@/components/Tabs";
import { useStore } from "@/lib/store";
import { navigate } from "@/shell/navigation";
import { useChosenHouse } from "@/shell/selection";
import { useQuery } from "@tanstack/react-query";
import { MessageSquareText } from "lucide-react";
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
  if (!house) return <NoHouse />;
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

function NoHouse() {
  return (
    <EmptyState
      icon={MessageSquareText}
      title="Noch kein Hotel für ein Angebot"
      action={
        <Button variant="primary" onClick={() => navigate("settings", "hotels")}>
          Hotel einrichten
        </Button>
      }
    >
      Sobald ein aktives Hotel Preise hat, entsteht hier die fertige Antwort auf die Anfrage eines
      Gastes.
    </EmptyState>
  );
}
