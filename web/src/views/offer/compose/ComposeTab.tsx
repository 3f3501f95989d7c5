import type { Offer } from "../useOffer";
import { ExtrasCard } from "./ExtrasCard";
import { MessageCard } from "./MessageCard";
import { RoomsCard } from "./RoomsCard";
import { StayCard } from "./StayCard";

export function ComposeTab({ offer }: { offer: Offer }) {
  return (
    <div className="grid items-start gap-5 @4xl:grid-cols-2">
      <div className="@container flex flex-col gap-5">
        <StayCard offer={offer} />
        <RoomsCard offer={offer} />
        <ExtrasCard offer={offer} />
      </div>
      <MessageCard offer={offer} />
    </div>
  );
}
