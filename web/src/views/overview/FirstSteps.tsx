import { useBoard } from "@/api/live";
import { useMarket } from "@/api/market";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { cx } from "@/lib/cx";
import { navigate } from "@/shell/navigation";
import { useSync } from "@/shell/sync/useSync";
import { Check } from "lucide-react";

interface Step {
  title: string;
  text: string;
  done: boolean;
  actions: { label: string; run: () => void; busy?: boolean }[];
}

/** Leads from an empty data folder to a priced hotel, and on to its hotel system. */
export function FirstSteps() {
  const { properties: houses, last_updated } = useBoard();
  const town = useMarket().data?.city.name;
  const { activity, running, start } = useSync();

  const hasRule = houses.some((house) => house.strategy.set);
  const hasPrices = last_updated !== null && houses.some((house) => house.days.length > 0);
  if (hasRule && hasPrices) return activity?.hotel_ready === false && <ConnectHotelSystem />;

  const steps: Step[] = [
    {
      title: "Ihr Hotel",
      text: `Name, Sterne und Zimmer.${town ? ` Als Stadt ist ${town} eingestellt.` : ""}`,
      done: houses.length > 0,
      actions: [
        { label: "Hotel anlegen", run: () => navigate("settings", "hotels") },
        { label: "Stadt ändern", run: () => navigate("settings", "market") },
      ],
    },
    {
      title: "Ihre Strategie",
      text: "Eine Regel macht jede Nacht den Preis. Eine Vorlage genügt für den Anfang.",
      done: hasRule,
      actions: [{ label: "Strategie wählen", run: () => navigate("strategy") }],
    },
    {
      title: "Der Markt",
      text: "Belvora liest, was vergleichbare Häuser verlangen, und rechnet Ihre Preise.",
      done: hasPrices,
      actions: [
        { label: "Markt lesen", run: () => start.mutate(), busy: running || start.isPending },
      ],
    },
    {
      title: "Ihr Hotelprogramm",
      text: "Wenn die Preise passen, trägt Belvora sie auf Wunsch selbst ein.",
      done: !!activity?.hotel_ready,
      actions: [],
    },
  ];
  const next = steps.find((step) => !step.done);

  return (
    <Card
      title="Willkommen bei Belvora"
      description="In wenigen Schritten zu Preisen, die dem Markt folgen."
    >
      <ol className="grid gap-3 @xl:grid-cols-2 @5xl:grid-cols-4">
        {steps.map((step, index) => (
          <StepTile key={step.title} step={step} number={index + 1} current={step === next} />
        ))}
      </ol>
    </Card>
  );
}

function ConnectHotelSystem() {
  return (
    <Callout
      action={
        <Button size="sm" onClick={() => navigate("settings", "pms")}>
          Hotelprogramm verbinden
        </Button>
      }
    >
      Mit Ihrem Hotelprogramm kennt Belvora auch IST und Belegung und trägt die Preise selbst ein.
    </Callout>
  );
}

function StepTile({ step, number, current }: { step: Step; number: number; current: boolean }) {
  return (
    <li
      aria-current={current ? "step" : undefined}
      className={cx("flex flex-col gap-2 rounded-lg border p-4", current && "border-accent")}
    >
      <h3 className="flex items-center gap-2.5 font-semibold">
        <span
          className={cx(
            "grid size-6 place-items-center rounded-full text-xs",
            step.done
              ? "bg-accent text-on-accent"
              : current
                ? "bg-accent-soft text-accent"
                : "bg-sunken text-muted",
          )}
        >
          {step.done ? <Check size={14} role="img" aria-label="erledigt" /> : number}
        </span>
        {step.title}
      </h3>
      <p className="grow text-[0.8125rem]/5 text-muted">{step.text}</p>
      {current && (
        <div className="mt-1 flex flex-wrap gap-2">
          {step.actions.map(({ label, run, busy }, index) => (
            <Button
              key={label}
              size="sm"
              variant={index === 0 ? "primary" : "secondary"}
              busy={busy}
              onClick={run}
            >
              {label}
            </Button>
          ))}
        </div>
      )}
    </li>
  );
}
