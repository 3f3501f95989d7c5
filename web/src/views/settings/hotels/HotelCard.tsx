import { areaName, useMarket, type MarketHotel } from "@/api/market";
import type { HotelConfig } from "@/api/settings";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { ConfirmDialog } from "@/components/ConfirmDialog";
import { Field } from "@/components/Field";
import { Select } from "@/components/Select";
import { Trash2 } from "lucide-react";
import { useState } from "react";
import { FieldGrid, type Editing } from "../form/FieldGrid";
import { MarketHouseSearch } from "../form/MarketHouseSearch";
import { hotelName } from "./defaults";
import { ACTIVE_FIELD, HOTEL_FIELDS } from "./fields";

export function HotelCard({
  record: hotel,
  onChange,
  onRemove,
}: Editing<HotelConfig> & { onRemove: () => void }) {
  const [confirming, setConfirming] = useState(false);
  const adopt = ({ key, area }: MarketHotel) =>
    onChange({ booking_id: key.slice(key.indexOf(":") + 1), area: area ?? hotel.area });
  // Half stars stay as stored and are shown as the class they count for.
  const shown = { ...hotel, stars: hotel.stars && Math.max(1, Math.round(hotel.stars)) };
  return (
    <Card
      title="Haus"
      actions={
        <Button size="sm" variant="ghost" icon={Trash2} onClick={() => setConfirming(true)}>
          Hotel entfernen
        </Button>
      }
    >
      <div className="flex flex-col gap-5">
        <FieldGrid specs={HOTEL_FIELDS} record={shown} onChange={onChange}>
          <MarketHouseSearch
            label="Im Markt suchen"
            help="Übernimmt Marktnummer und Lage des gefundenen Hauses."
            onPick={adopt}
          />
          <AreaField value={hotel.area} onChange={(area) => onChange({ area })} />
        </FieldGrid>
        <FieldGrid specs={[ACTIVE_FIELD]} record={hotel} onChange={onChange} />
      </div>
      {confirming && (
        <ConfirmDialog
          title="Hotel entfernen?"
          confirm="Entfernen"
          onConfirm={onRemove}
          onClose={() => setConfirming(false)}
        >
          „{hotelName(hotel)}“ wird beim Speichern samt Zimmern, Strategie und Zugang auf allen
          Ihren Computern entfernt. Soll es nur keine Preise mehr bekommen, schalten Sie „Aktiv“
          aus.
        </ConfirmDialog>
      )}
    </Card>
  );
}

function AreaField({
  value,
  onChange,
}: {
  value: number | null;
  onChange: (area: number | null) => void;
}) {
  const market = useMarket().data;
  const known = market?.areas.map(({ id }) => id) ?? [];
  const ids = value === null || known.includes(value) ? known : [value, ...known];
  return (
    <Field
      label="Lage"
      help={
        known.length > 0
          ? "Der Stadtteil, in dem Ihr Haus liegt."
          : "Die Stadtteile stehen nach dem ersten Synchronisieren zur Wahl."
      }
    >
      <Select
        value={value}
        options={[
          { value: null, label: "keine" },
          ...ids.map((id) => ({ value: id, label: areaName(market, id) })),
        ]}
        onChange={onChange}
      />
    </Field>
  );
}
