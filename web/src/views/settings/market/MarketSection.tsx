import { useMarket, useMarketHotels } from "@/api/market";
import type { City, MarketConfig } from "@/api/settings";
import { IconButton } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { Field } from "@/components/Field";
import { Select } from "@/components/Select";
import { Loaded } from "@/components/States";
import { X } from "lucide-react";
import type { Editor } from "../draft";
import { CheckGroup } from "../form/CheckGroup";
import { FieldGrid, type Editing } from "../form/FieldGrid";
import { MarketHouseSearch } from "../form/MarketHouseSearch";
import { CITY_FIELDS, COMPSET_FIELDS, HORIZON_FIELDS, PROPERTY_TYPES } from "./fields";
import { regionOptions } from "./regions";

export function MarketSection({ editor }: { editor: Editor }) {
  const market = editor.section("market");
  const inEffect = useMarket();
  return (
    <>
      <Card
        title="Ihre Stadt"
        description="Mit den Häusern dieser Stadt werden Ihre Preise verglichen."
      >
        <Loaded query={inEffect}>{({ city }) => <TownFields inEffect={city} {...market} />}</Loaded>
      </Card>
      <Card title="Umfang des Marktes">
        <FieldGrid specs={HORIZON_FIELDS} {...market}>
          <PropertyTypes {...market} />
        </FieldGrid>
      </Card>
      <Card title="Vergleichsgruppe" description="Die Häuser, an denen sich Ihres vor allem misst.">
        <FieldGrid specs={COMPSET_FIELDS} {...market}>
          <ChosenCompset {...market} />
        </FieldGrid>
      </Card>
    </>
  );
}

function TownFields({ inEffect, record, onChange }: Editing<MarketConfig> & { inEffect: City }) {
  const city = record.city ?? inEffect;
  const changeCity = (change: Partial<City>) =>
    onChange({ city: { ...city, ...change }, ...(change.country && { region: "" }) });
  return (
    <FieldGrid specs={CITY_FIELDS} record={city} onChange={changeCity}>
      <Field
        label="Bundesland oder Kanton"
        help="Für die regionalen Feiertage und die Schulferien."
      >
        <Select
          value={record.region?.trim().toUpperCase() ?? ""}
          options={regionOptions(city.country)}
          onChange={(region) => onChange({ region })}
        />
      </Field>
      {city.dest_id !== inEffect.dest_id ? (
        <Callout tone="warn" className="col-span-full">
          Mit dem Speichern wird der gelesene Markt von {inEffect.name} verworfen. Wählen Sie nach
          dem nächsten Synchronisieren die Lage Ihrer Hotels neu.
        </Callout>
      ) : (
        city.name !== inEffect.name && (
          <Callout tone="warn" className="col-span-full">
            Die Zielnummer ist noch die von {inEffect.name}. Für eine andere Stadt ändern Sie auch
            Zielnummer und Bezeichnung.
          </Callout>
        )
      )}
    </FieldGrid>
  );
}

function PropertyTypes({
  record: { property_types: included, excluded_property_types: excluded },
  onChange,
}: Editing<MarketConfig>) {
  const without = (types: number[], taken: number[]) =>
    types.filter((type) => !taken.includes(type));
  return (
    <>
      <CheckGroup
        label="Unterkunftsarten im Markt"
        help="Gilt, solange die Strategie eines Hotels keine Arten nennt. Ohne Auswahl zählen alle Arten."
        options={PROPERTY_TYPES}
        values={included}
        onChange={(types) =>
          onChange({ property_types: types, excluded_property_types: without(excluded, types) })
        }
      />
      <CheckGroup
        label="Ausgeschlossene Arten"
        help="Diese Arten bleiben beim Vergleich außen vor."
        options={PROPERTY_TYPES}
        values={excluded}
        onChange={(types) =>
          onChange({ excluded_property_types: types, property_types: without(included, types) })
        }
      />
    </>
  );
}

function ChosenCompset({ record: { compset }, onChange }: Editing<MarketConfig>) {
  const houses = useMarketHotels().data;
  const nameOf = (key: string) => houses?.find((house) => house.key === key)?.name ?? key;
  return (
    <>
      <MarketHouseSearch
        label="Haus selbst wählen"
        help="Selbst gewählte Häuser treten an die Stelle der automatischen Gruppe."
        onPick={({ key }) => onChange({ compset: [...new Set([...compset, key])] })}
      />
      {compset.length > 0 && (
        <ul aria-label="Selbst gewählte Häuser" className="col-span-full flex flex-wrap gap-2">
          {compset.map((key) => (
            <li
              key={key}
              className="flex items-center gap-1 rounded-lg border pl-2.5 text-[0.8125rem]"
            >
              {nameOf(key)}
              <IconButton
                icon={X}
                size="sm"
                label={`${nameOf(key)} entfernen`}
                onClick={() => onChange({ compset: compset.filter((other) => other !== key) })}
              />
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
