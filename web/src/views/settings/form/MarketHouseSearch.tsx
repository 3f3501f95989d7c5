import { useMarketHotels, type MarketHotel } from "@/api/market";
import { Field } from "@/components/Field";
import { TextInput } from "@/components/TextInput";
import { useRef, useState } from "react";

const MAX_MATCHES = 6;

interface MarketHouseSearchProps {
  label: string;
  help: string;
  onPick: (house: MarketHotel) => void;
}

/** Finds a house of the market by a part of its name. */
export function MarketHouseSearch({ label, help, onPick }: MarketHouseSearchProps) {
  const houses = useMarketHotels();
  const inputRef = useRef<HTMLInputElement>(null);
  const [search, setSearch] = useState("");
  const wanted = search.trim().toLowerCase();
  const known = houses.data ?? [];
  const matches = wanted ? known.filter(({ name }) => name.toLowerCase().includes(wanted)) : [];

  function pick(house: MarketHotel) {
    onPick(house);
    setSearch("");
    inputRef.current?.focus();
  }

  return (
    <Field
      label={label}
      help={houses.data?.length === 0 ? "Möglich, sobald der Markt einmal gelesen wurde." : help}
      error={houses.isError ? "Die Häuser des Marktes ließen sich nicht laden." : null}
    >
      <TextInput
        ref={inputRef}
        type="search"
        placeholder="Name des Hauses"
        disabled={known.length === 0}
        value={search}
        onChange={setSearch}
      />
      {wanted && (
        <ul aria-label="Gefundene Häuser" className="rounded-lg border p-1">
          {matches.slice(0, MAX_MATCHES).map((house) => (
            <li key={house.key}>
              <button
                type="button"
                onClick={() => pick(house)}
                className="flex w-full items-baseline justify-between gap-3 rounded-md px-2 py-1.5 text-left hover:bg-sunken"
              >
                <span className="truncate">{house.name}</span>
                <span className="shrink-0 text-xs text-muted">{house.area_name}</span>
              </button>
            </li>
          ))}
          {matches.length === 0 && (
            <li className="px-2 py-1.5 text-muted">Kein Haus mit diesem Namen.</li>
          )}
        </ul>
      )}
    </Field>
  );
}
