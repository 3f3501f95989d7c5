import { useBoard } from "@/api/live";
import { Field } from "@/components/Field";
import { Select } from "@/components/Select";
import { changeEnquiry } from "./enquiry";

/** Chooses the house that makes the offer; absent while there is only one. */
export function HouseField({ value, className }: { value: string; className?: string }) {
  const houses = useBoard().properties;
  if (houses.length < 2) return null;
  return (
    <Field label="Hotel" className={className}>
      <Select
        value={value}
        options={houses.map(({ key, name }) => ({ value: key, label: name }))}
        onChange={(house) => changeEnquiry({ house })}
      />
    </Field>
  );
}
