import { queryClient } from "@/api/queryClient";
import { addEvent, holidaysQuery, removeEvent, type CalendarDay } from "@/api/settings";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { DateInput } from "@/components/DateInput";
import { Field } from "@/components/Field";
import { NumberInput } from "@/components/NumberInput";
import { TextInput } from "@/components/TextInput";
import { toast } from "@/components/toast";
import { addDays, daysBetween, localToday } from "@/lib/dates";
import { useNow } from "@/lib/timing";
import { useMutation } from "@tanstack/react-query";
import { Plus } from "lucide-react";
import { useState, type SubmitEvent } from "react";
import { entriesOf, type CalendarEntry } from "./entries";
import { EntryList } from "./EntryList";

// The program keeps at most 400 nights of an event and lists events two years ahead.
const MAX_NIGHTS = 400;
const MAX_LEAD_DAYS = 730;

const reload = () => queryClient.invalidateQueries(holidaysQuery);

/** Night by night, since removing by name would also take the same event of other years. */
async function removeEntry({ label, from, to }: CalendarEntry): Promise<void> {
  for (let night = from; night <= to; night = addDays(night, 1)) await removeEvent(label, night);
}

export function OwnEventsCard({ days }: { days: CalendarDay[] }) {
  const removal = useMutation({
    mutationFn: removeEntry,
    onSuccess: () => toast.success("Termin entfernt"),
    onError: (error) => toast.error("Termin nicht entfernt", error),
    onSettled: reload,
  });
  return (
    <Card
      flush
      title="Eigene Termine"
      description="Messen, Konzerte, Hochzeiten: Nächte, in denen Sie mehr Nachfrage erwarten. Termine werden sofort gespeichert."
    >
      <EventForm />
      {days.length > 0 && (
        <EntryList label="Eigene Termine" entries={entriesOf(days)} onRemove={removal.mutate} />
      )}
    </Card>
  );
}

function EventForm() {
  const today = localToday(useNow());
  const [label, setLabel] = useState("");
  const [from, setFrom] = useState(today);
  const [furtherNights, setFurtherNights] = useState(0);
  const [percent, setPercent] = useState(20);
  const to = addDays(from, furtherNights);
  const percentCounts = percent >= 0 && percent <= 100;

  const adding = useMutation({
    mutationFn: addEvent,
    onSuccess() {
      setLabel("");
      toast.success("Termin eingetragen");
      return reload();
    },
    onError: (error) => toast.error("Termin nicht eingetragen", error),
  });

  function submit(event: SubmitEvent) {
    event.preventDefault();
    if (percentCounts) adding.mutate({ from, to, label, impact: (100 + percent) / 100 });
  }

  return (
    <form
      aria-label="Neuer Termin"
      onSubmit={submit}
      className="flex flex-wrap items-start gap-3 px-5 pb-5"
    >
      <Field label="Name des Termins" className="flex-1 basis-44">
        <TextInput required value={label} onChange={setLabel} />
      </Field>
      <Field label="Erste Nacht">
        <DateInput
          value={from}
          min={today}
          max={addDays(today, MAX_LEAD_DAYS)}
          onChange={setFrom}
        />
      </Field>
      <Field label="Letzte Nacht">
        <DateInput
          value={to}
          min={from}
          max={addDays(from, MAX_NIGHTS - 1)}
          onChange={(last) => setFurtherNights(daysBetween(from, last))}
        />
      </Field>
      <Field
        label="Mehr Nachfrage"
        error={percentCounts ? null : "Von 0 bis 100."}
        className="w-28"
      >
        <NumberInput unit="%" value={percent} onChange={setPercent} />
      </Field>
      <Button type="submit" icon={Plus} busy={adding.isPending} className="@sm:mt-6.5">
        Eintragen
      </Button>
    </form>
  );
}
