import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { DateInput } from "@/components/DateInput";
import { Field } from "@/components/Field";
import { NumberInput } from "@/components/NumberInput";
import { TextInput } from "@/components/TextInput";
import { addDays, daysBetween } from "@/lib/dates";
import { counted } from "@/lib/format";
import { RotateCcw } from "lucide-react";
import { changeEnquiry, startNewEnquiry } from "../enquiry";
import { HouseField } from "../HouseField";
import type { Offer } from "../useOffer";

const MAX_NIGHTS = 365;
const MAX_LEAD_DAYS = 730;

export function StayCard({ offer: { enquiry, figures, house, today } }: { offer: Offer }) {
  const { arrival, departure } = figures;
  return (
    <Card
      title="Anfrage"
      description={`${counted(figures.nights, "Nacht", "Nächte")}, ${counted(figures.persons, "Person", "Personen")}`}
      actions={
        <Button size="sm" variant="ghost" icon={RotateCcw} onClick={startNewEnquiry}>
          Neue Anfrage
        </Button>
      }
    >
      <div className="grid gap-3 @sm:grid-cols-2">
        <HouseField value={house.key} className="col-span-full" />
        <Field label="Anreise">
          <DateInput
            value={arrival}
            min={addDays(today, -1)}
            max={addDays(today, MAX_LEAD_DAYS)}
            onChange={(arrival) => changeEnquiry({ arrival })}
          />
        </Field>
        <Field label="Abreise">
          <DateInput
            value={departure}
            min={addDays(arrival, 1)}
            max={addDays(arrival, MAX_NIGHTS)}
            onChange={(departure) =>
              changeEnquiry({ arrival, nights: daysBetween(arrival, departure) })
            }
          />
        </Field>
        <Field label="Name des Gastes">
          <TextInput
            placeholder="z. B. Frau Berger"
            value={enquiry.guest}
            onChange={(guest) => changeEnquiry({ guest })}
          />
        </Field>
        <Field label="Personen">
          <NumberInput
            format={{ optional: true }}
            placeholder={`${figures.persons} (nach den Zimmern)`}
            maxLength={3}
            value={enquiry.persons}
            onChange={(persons) => changeEnquiry({ persons })}
          />
        </Field>
      </div>
    </Card>
  );
}
