import { Button, IconButton } from "@/components/Button";
import { Card } from "@/components/Card";
import { Field } from "@/components/Field";
import { EmptyState } from "@/components/States";
import { TextArea, TextInput } from "@/components/TextInput";
import { patchAt, removeAt } from "@/lib/lists";
import { Braces, Plus, Trash2 } from "lucide-react";
import { HouseField } from "../HouseField";
import { nameProblem, type OwnVariable } from "../template/ownVariables";
import type { Offer } from "../useOffer";

export function VariablesTab({ offer: { house, own, changeOwn } }: { offer: Offer }) {
  const { variables } = own;
  const setVariables = (variables: OwnVariable[]) => changeOwn({ variables });
  return (
    <Card
      title="Eigene Variablen"
      description="Texte, die Sie je Hotel einmal eintragen und in Ihren Vorlagen einsetzen. Änderungen werden sofort gespeichert."
      actions={
        <Button
          size="sm"
          icon={Plus}
          onClick={() => setVariables([...variables, { name: "", value: "" }])}
        >
          Variable hinzufügen
        </Button>
      }
    >
      <div className="flex flex-col gap-4">
        <HouseField value={house.key} className="max-w-xs" />
        {variables.length === 0 && (
          <EmptyState icon={Braces} title="Noch keine eigenen Variablen">
            Legen Sie zum Beispiel „Telefon“ an und schreiben Sie {"{Telefon}"} in eine Vorlage.
          </EmptyState>
        )}
        {variables.map((variable, index) => (
          <div
            key={index}
            role="group"
            aria-label={`Variable ${index + 1}`}
            className="flex flex-wrap items-start gap-3"
          >
            <Field
              label="Name"
              help={`In der Vorlage: {${variable.name.trim()}}`}
              error={nameProblem(variable, variables)}
              className="max-w-xs flex-1 basis-48"
            >
              <TextInput
                value={variable.name}
                onChange={(name) => setVariables(patchAt(variables, index, { name }))}
              />
            </Field>
            <Field label="Wert" className="flex-2 basis-48">
              <TextArea
                rows={2}
                value={variable.value}
                onChange={(value) => setVariables(patchAt(variables, index, { value }))}
              />
            </Field>
            <IconButton
              icon={Trash2}
              label={`Variable ${index + 1} entfernen`}
              className="mt-6.5"
              onClick={() => setVariables(removeAt(variables, index))}
            />
          </div>
        ))}
      </div>
    </Card>
  );
}
