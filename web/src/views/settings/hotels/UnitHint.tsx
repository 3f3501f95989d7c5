import { unitHintQuery, type UnitConfig } from "@/api/settings";
import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { counted, wholeEuros } from "@/lib/format";
import { useQuery } from "@tanstack/react-query";
import type { Editing } from "../form/FieldGrid";
import { CLASSES } from "./defaults";

/** The markup that the market suggests for a unit of the saved house `hotel`. */
export function UnitHint({
  hotel,
  record: unit,
  onChange,
}: Editing<UnitConfig> & { hotel: string }) {
  const { data: hint, isError } = useQuery(unitHintQuery(hotel, unit));
  if (!hint) {
    return (
      <Callout>
        {isError ? "Der Vorschlag des Marktes ließ sich nicht laden." : "Der Markt wird befragt …"}
      </Callout>
    );
  }
  const { percent } = hint;
  if (percent === null) return <Callout>{hint.why}</Callout>;

  const taken = unit.percent === percent && unit.plus === 0;
  return (
    <Callout
      title={`Der Markt liegt ${Math.abs(percent)} % ${percent < 0 ? "unter" : "über"} Ihrem ${CLASSES[unit.base].label}`}
      action={
        !taken && (
          <Button size="sm" onClick={() => onChange({ percent, plus: 0 })}>
            Als Aufschlag übernehmen
          </Button>
        )
      }
    >
      {counted(hint.offers, "Angebot", "Angebote")} dieser Art in den nächsten 30 Nächten (
      {hint.place}), im Mittel {wholeEuros(hint.market_median)} gegenüber Ihren{" "}
      {wholeEuros(hint.base_median)}.
    </Callout>
  );
}
