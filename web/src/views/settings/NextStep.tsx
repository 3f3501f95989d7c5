import { useBoard } from "@/api/live";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { navigate } from "@/shell/navigation";
import { chooseHouse } from "@/shell/selection";

/** Leads on from a house that is set up but cannot have prices yet. */
export function NextStep() {
  const houses = useBoard().properties;
  const house = houses.find(({ strategy }) => !strategy.set);
  if (!house) return null;

  const chooseStrategy = () => {
    if (houses.length > 1) chooseHouse(house.key);
    navigate("strategy");
  };
  return (
    <Callout
      title={`${house.name} hat noch keine Strategie`}
      action={
        <Button size="sm" variant="primary" onClick={chooseStrategy}>
          Strategie wählen
        </Button>
      }
    >
      Erst mit ihr entstehen Preise. Eine Vorlage genügt für den Anfang.
    </Callout>
  );
}
