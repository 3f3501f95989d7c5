import type { OfferTemplate } from "@/api/offer";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { Field } from "@/components/Field";
import { TextArea, TextInput } from "@/components/TextInput";
import { useId, useRef } from "react";
import type { OwnVariable } from "../template/ownVariables";
import { isGerman, LANGUAGES } from "../words/languages";
import { Palette } from "./Palette";
import { templateDraft, useSaveTemplate } from "./templateDraft";

// The program cuts longer texts without a word.
const MAX_NAME_LENGTH = 80;
const MAX_BODY_LENGTH = 20_000;

export function TemplateEditor({
  draft,
  variables,
}: {
  draft: OfferTemplate;
  variables: OwnVariable[];
}) {
  const codesId = useId();
  const bodyRef = useRef<HTMLTextAreaElement>(null);
  const saving = useSaveTemplate();
  const change = (change: Partial<OfferTemplate>) => templateDraft.set({ ...draft, ...change });

  function surroundSelection(before: string, after: string) {
    const area = bodyRef.current;
    if (!area) return;
    const { selectionStart: start, selectionEnd: end } = area;
    const kept = after ? area.value.slice(start, end) : "";
    area.setRangeText(before + kept + after, start, end);
    area.focus();
    area.setSelectionRange(start + before.length, start + before.length + kept.length);
    change({ body: area.value });
  }

  return (
    <Card
      title={draft.id ? "Vorlage bearbeiten" : "Neue Vorlage"}
      className="@container"
      actions={
        <>
          <Button size="sm" onClick={() => templateDraft.set(null)}>
            Verwerfen
          </Button>
          <Button
            size="sm"
            variant="primary"
            busy={saving.isPending}
            onClick={() => saving.mutate(draft)}
          >
            Vorlage speichern
          </Button>
        </>
      }
    >
      <div className="grid gap-4 @sm:grid-cols-[3fr_2fr]">
        <Field label="Name der Vorlage">
          <TextInput
            autoFocus
            maxLength={MAX_NAME_LENGTH}
            value={draft.name}
            onChange={(name) => change({ name })}
          />
        </Field>
        <Field label="Sprachcode" help="Etwa de-AT, en-GB oder fr.">
          <TextInput list={codesId} value={draft.lang} onChange={(lang) => change({ lang })} />
          <datalist id={codesId}>
            {LANGUAGES.map(({ code, name }) => (
              <option key={code} value={code}>
                {name}
              </option>
            ))}
          </datalist>
        </Field>
        <Field
          label="Text der Vorlage"
          help="*Sterne* machen bei WhatsApp fett, _Unterstriche_ kursiv; bei E-Mail und SMS fallen sie weg."
          className="col-span-full"
        >
          <TextArea
            ref={bodyRef}
            rows={16}
            maxLength={MAX_BODY_LENGTH}
            className="font-mono text-[0.8125rem]/5"
            value={draft.body}
            onChange={(body) => change({ body })}
          />
        </Field>
        <Palette
          tongue={isGerman(draft.lang) ? "de" : "en"}
          variables={variables}
          onInsert={surroundSelection}
        />
      </div>
    </Card>
  );
}
