import { NightPicker } from "@/domain/NightPicker";
import { NoNights } from "@/domain/NoNights";
import { ReadNightButton } from "@/domain/ReadNightButton";
import { useNights, useShownHouses } from "@/shell/selection";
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
          <NightPicker night={night} action={<ReadNightButton night={night} />} />
          {houses.map((house) => (
            <HouseNight key={house.key} house={house} night={night} />
          ))}
        </>
      )}
    </div>
  );
}
