import { Badge } from "@/components/Badge";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { EmptyState } from "@/components/States";
import type { HotelConfig } from "@/api/settings";
import { cx } from "@/lib/cx";
import { removeAt } from "@/lib/lists";
import { createStore, useStore } from "@/lib/store";
import { Hotel, Plus } from "lucide-react";
import { Fragment } from "react";
import type { Editor } from "../draft";
import { hotelName, newHotel } from "./defaults";
import { hotelHasProblem } from "./fields";
import { HotelCard } from "./HotelCard";
import { RoomsCard } from "./RoomsCard";
import { UnitsCard } from "./UnitsCard";

/** The position of the house on show; a new house has no key yet. */
export const shownHotel = createStore(0);

export function HotelsSection({ editor }: { editor: Editor }) {
  const { hotels } = editor.config;
  const index = Math.min(useStore(shownHotel), hotels.length - 1);
  const hotel = hotels[index];

  function add() {
    editor.setHotels([...hotels, newHotel()]);
    shownHotel.set(hotels.length);
  }

  if (!hotel) {
    return (
      <Card>
        <EmptyState
          icon={Hotel}
          title="Noch kein Hotel"
          action={
            <Button variant="primary" icon={Plus} onClick={add}>
              Hotel hinzufügen
            </Button>
          }
        >
          Für die ersten Preise genügen der Name, die Sterne und Ihre Zimmer.
        </EmptyState>
      </Card>
    );
  }

  const editing = {
    record: hotel,
    onChange: (change: Partial<HotelConfig>) => editor.editHotel(index, change),
  };
  return (
    <>
      <div role="group" aria-label="Ihre Hotels" className="flex flex-wrap gap-2">
        {hotels.map((hotel, at) => (
          <HotelChoice
            key={at}
            hotel={hotel}
            shown={at === index}
            onClick={() => shownHotel.set(at)}
          />
        ))}
        <Button variant="ghost" icon={Plus} onClick={add}>
          Hotel hinzufügen
        </Button>
      </div>
      <Fragment key={index}>
        <HotelCard {...editing} onRemove={() => editor.setHotels(removeAt(hotels, index))} />
        <RoomsCard {...editing} />
        <UnitsCard {...editing} />
      </Fragment>
    </>
  );
}

function HotelChoice({
  hotel,
  shown,
  onClick,
}: {
  hotel: HotelConfig;
  shown: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      aria-pressed={shown}
      onClick={onClick}
      className={cx(
        "flex h-9 max-w-full items-center gap-2 rounded-lg border bg-surface px-3 font-medium transition-colors",
        shown ? "border-accent" : "text-muted hover:text-ink",
      )}
    >
      <span className="truncate">{hotelName(hotel)}</span>
      {hotelHasProblem(hotel) ? (
        <Badge tone="danger">prüfen</Badge>
      ) : (
        <Badge tone={hotel.active ? "accent" : "neutral"}>
          {hotel.active ? "aktiv" : "pausiert"}
        </Badge>
      )}
    </button>
  );
}
