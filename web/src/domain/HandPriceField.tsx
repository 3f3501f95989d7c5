import { cx } from "@/lib/cx";
import { useState } from "react";
import { saveHandPrices } from "./handPrices";
import { typedEdits, type PriceCell } from "./priceCells";
import { isBlankPrice, PRICE_HINT } from "./priceInput";
import { toast } from "@/components/toast";
import { counted } from "@/lib/format";

interface HandPriceFieldProps {
  label: string;
  house: string;
  cells: PriceCell[];
  initial: string;
  /** Selects `initial`, so that typing replaces it. */
  replace?: boolean;
  /** The id of the element that shows the hint. */
  hintId: string;
  className?: string;
  /** `byKey` is false when the focus has moved on by itself. */
  onClose: (byKey: boolean) => void;
}

/** Prices `cells` by hand. Only the enter key saves: a saved price goes to the hotel system at once. */
export function HandPriceField({
  label,
  house,
  cells,
  initial,
  replace,
  hintId,
  className,
  onClose,
}: HandPriceFieldProps) {
  const [text, setText] = useState(initial);
  const [refused, setRefused] = useState(false);

  const commit = () => {
    if (isBlankPrice(text)) return onClose(true);
    const edits = typedEdits(cells, text);
    const skipped = cells.length - edits.length;
    if (edits.length === 0) return setRefused(true);
    if (skipped > 0) {
      toast.info(`${counted(skipped, "Feld bleibt", "Felder bleiben")} unverändert`, {
        description: PRICE_HINT,
      });
    }
    saveHandPrices(house, edits);
    onClose(true);
  };

  return (
    <input
      autoFocus
      autoComplete="off"
      aria-label={label}
      aria-describedby={hintId}
      aria-invalid={refused}
      value={text}
      className={cx("control font-semibold tabular-nums", className)}
      onFocus={({ target }) => target.setSelectionRange(replace ? 0 : text.length, text.length)}
      onChange={({ target }) => {
        setText(target.value);
        setRefused(false);
      }}
      onBlur={() => onClose(false)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key !== "Enter" && event.key !== "Escape") return;
        // The focus returns to a button, which the same key press must not activate.
        event.preventDefault();
        if (event.key === "Enter") commit();
        else onClose(true);
      }}
    />
  );
}
