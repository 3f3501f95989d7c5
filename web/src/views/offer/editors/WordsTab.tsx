import { Card } from "@/components/Card";
import { Field } from "@/components/Field";
import { Select } from "@/components/Select";
import { TextInput } from "@/components/TextInput";
import { useState } from "react";
import { changePrefs } from "../prefsSaver";
import type { Offer } from "../useOffer";
import { languageOptions, packFor } from "../words/languages";
import { labelledWords } from "./wordLabels";

/** A built-in wording of this length needs the whole row to be read. */
const LONG_WORDING = 34;

export function WordsTab({ offer: { prefs, template, templates } }: { offer: Offer }) {
  const [lang, setLang] = useState(template.lang);
  const overrides = prefs.words[lang] ?? {};

  function override(path: string, text: string) {
    const entries = Object.entries({ ...overrides, [path]: text }).filter(([, own]) => own !== "");
    changePrefs({ ...prefs, words: { ...prefs.words, [lang]: Object.fromEntries(entries) } });
  }

  return (
    <>
      <Card
        title="Wortschatz"
        description="Mit diesen Wendungen füllt das Programm die Variablen; in geschweifte Klammern setzt es Zahlen und Beträge. Ein leeres Feld behält die Vorgabe. Änderungen werden sofort gespeichert."
        actions={
          <Select
            aria-label="Sprache"
            className="w-44"
            value={lang}
            options={languageOptions(templates)}
            onChange={setLang}
          />
        }
      />
      {labelledWords(packFor(lang)).map(([heading, entries]) => (
        <Card key={heading} title={heading}>
          <div className="grid gap-4 @md:grid-cols-2 @4xl:grid-cols-4">
            {entries.map(({ path, label, builtIn }) => (
              <Field
                key={path}
                label={label}
                className={builtIn.length > LONG_WORDING ? "col-span-full" : undefined}
              >
                <TextInput
                  placeholder={builtIn}
                  value={overrides[path] ?? ""}
                  onChange={(text) => override(path, text)}
                />
              </Field>
            ))}
          </div>
        </Card>
      ))}
    </>
  );
}
