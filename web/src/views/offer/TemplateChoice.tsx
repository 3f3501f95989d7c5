import { Field } from "@/components/Field";
import { Select } from "@/components/Select";
import type { Template } from "./builtin";
import { languageOptions } from "./words/languages";

interface TemplateChoiceProps {
  templates: Template[];
  value: Template;
  onChange: (id: string) => void;
}

/** The language, and a template of that language. A new language keeps the template's name if it can. */
export function TemplateChoice({ templates, value, onChange }: TemplateChoiceProps) {
  const inLanguage = (lang: string) => templates.filter((template) => template.lang === lang);

  function chooseLanguage(lang: string) {
    const candidates = inLanguage(lang);
    const template = candidates.find(({ name }) => name === value.name) ?? candidates[0];
    if (template) onChange(template.id);
  }

  return (
    <div className="grid gap-3 @sm:grid-cols-[2fr_3fr]">
      <Field label="Sprache">
        <Select value={value.lang} options={languageOptions(templates)} onChange={chooseLanguage} />
      </Field>
      <Field label="Vorlage">
        <Select
          value={value.id}
          options={inLanguage(value.lang).map(({ id, name, builtIn }) => ({
            value: id,
            label: builtIn ? name : `${name} (eigene)`,
          }))}
          onChange={onChange}
        />
      </Field>
    </div>
  );
}
