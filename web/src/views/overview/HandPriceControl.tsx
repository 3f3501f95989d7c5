import { Button } from "@/components/Button";
import { HandPriceField } from "@/domain/HandPriceField";
import { saveHandPrices } from "@/domain/handPrices";
import { priceOf, resetEdits, type PriceCell } from "@/domain/priceCells";
import { PRICE_HINT } from "@/domain/priceInput";
import { euros } from "@/lib/format";
import { Pencil, Undo2 } from "lucide-react";
import { useId, useRef, useState } from "react";

interface HandPriceControlProps {
  house: string;
  /** The name of the room class or unit. */
  label: string;
  price: PriceCell;
}

/** Sets one cell's price by hand, or puts it back on the rule. */
export function HandPriceControl({ house, label, price }: HandPriceControlProps) {
  const [editing, setEditing] = useState(false);
  const opener = useRef<HTMLButtonElement>(null);
  const hintId = useId();
  const current = priceOf(price);

  const reset = () => {
    saveHandPrices(house, resetEdits([price]));
    opener.current?.focus();
  };

  return (
    <div className="relative flex flex-wrap gap-2">
      <Button ref={opener} size="sm" icon={Pencil} onClick={() => setEditing(true)}>
        {price.manual === null ? "Von Hand setzen" : "Handpreis ändern"}
      </Button>
      {price.manual !== null && (
        <Button
          size="sm"
          variant="ghost"
          icon={Undo2}
          title="Zurück auf den Regelpreis"
          onClick={reset}
        >
          Regelpreis {price.rule !== null && euros(price.rule)}
        </Button>
      )}
      {editing && (
        <div className="absolute -bottom-2 -left-2 z-10 w-64 max-w-[65vw] rounded-xl border bg-raised p-3 shadow-float">
          <HandPriceField
            label={`Preis für ${label}`}
            house={house}
            cells={[price]}
            initial={current === null ? "" : String(Math.round(current / 100))}
            replace
            hintId={hintId}
            onClose={(byKey) => {
              setEditing(false);
              if (byKey) opener.current?.focus();
            }}
          />
          <p id={hintId} className="mt-2 text-xs text-muted">
            {PRICE_HINT} Die Eingabetaste speichert.
          </p>
        </div>
      )}
    </div>
  );
}
