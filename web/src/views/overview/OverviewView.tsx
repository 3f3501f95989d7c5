import { useBoard } from "@/api/live";
import { Button } from "@/components/Button";
import { NightPicker } from "@/domain/NightPicker";
import { NoNights } from "@/domain/NoNights";
import { useReadNight } from "@/domain/useReadNight";
import type { Night } from "@/lib/dates";
import { useNights, useShownHouses } from "@/shell/selection";
import { RefreshCw } from "lucide-react";
import { FirstSteps } from "./FirstSteps";
import { HouseNight } from "./HouseNight";

export function OverviewView() {
  const { night } = useNights();
  const houses = useShownHouses();
  return (
    <div className="flex flex-col gap-4">
      <FirstSteps />
      {night === undefined ? (
        <NoNights />
      ) : (
        <>
          <NightPicker night={night} action={<ReadAgain night={night} />} />
          {houses.map((house) => (
            <HouseNight key={house.key} house={house} night={night} />
          ))}
        </>
      )}
    </div>
  );
}

function ReadAgain({ night }: { night: Night }) {
  const read = useReadNight(false);
  const { collecting } = useBoard();
  return (
    <Button
      icon={RefreshCw}
      busy={read.isPending}
      disabled={collecting && !read.isPending}
      onClick={() => read.mutate(night)}
    >
      Nacht neu lesen
    </Button>
  );
}
