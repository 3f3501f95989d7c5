import { useBoard } from "@/api/live";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { EmptyState } from "@/components/States";
import { navigate } from "@/shell/navigation";
import { CalendarSearch, Hotel, Radar } from "lucide-react";

/** What a view of nights shows while the board has none. */
export function NoNights() {
  const { collecting, sync } = useBoard();
  return (
    <Card>
      {collecting ? (
        <EmptyState icon={Radar} tone="accent" title="Preise werden erfasst">
          Die Ergebnisse erscheinen hier laufend, während erfasst wird.
        </EmptyState>
      ) : (
        <EmptyState icon={CalendarSearch} title="Noch keine Daten">
          {sync.auto
            ? "Die erste automatische Synchronisation läuft gleich an; „Preise synchronisieren“ links unten startet sie sofort."
            : "„Preise synchronisieren“ links unten liest den Markt für den ganzen Zeitraum - oder „Automatisch“ daneben einschalten."}
        </EmptyState>
      )}
    </Card>
  );
}

export function NoHouses() {
  return (
    <Card>
      <EmptyState
        icon={Hotel}
        title="Noch kein aktives Hotel"
        action={
          <Button variant="primary" onClick={() => navigate("settings", "hotels")}>
            Hotel anlegen
          </Button>
        }
      >
        Legen Sie Ihr Hotel mit seinen Zimmern an; danach geht es hier weiter.
      </EmptyState>
    </Card>
  );
}
