import type { OwnVariable } from "../template/ownVariables";
import { CONDITIONS, KEYWORDS, VARIABLES } from "../template/vocabulary";

interface Snippet {
  label: string;
  meaning: string;
  before: string;
  after: string;
}

interface PaletteProps {
  /** Whether the German or the English names are inserted. */
  tongue: "de" | "en";
  variables: OwnVariable[];
  /** A condition has an `after`, and goes around the selected text. */
  onInsert: (before: string, after: string) => void;
}

const variable = (label: string, meaning: string): Snippet => ({
  label,
  meaning,
  before: `{${label}}`,
  after: "",
});

/** The variables and conditions of the template language as buttons that insert them. */
export function Palette({ tongue, variables, onInsert }: PaletteProps) {
  const keyword = (id: keyof typeof KEYWORDS) => KEYWORDS[id][tongue];
  const groups = [
    {
      title: "Variablen",
      hint: "Ein Klick fügt sie an der Schreibmarke ein.",
      snippets: [
        ...Object.values(VARIABLES).map((term) => variable(term[tongue], term.meaning)),
        ...variables.map(({ name, value }) => variable(name.trim(), value)),
      ],
    },
    {
      title: "Bedingungen",
      hint: `Ein Klick legt sie um den markierten Text. {${keyword("else")}} beginnt den anderen Fall, {${keyword("if")} ${keyword("not")} …} kehrt sie um.`,
      snippets: Object.values(CONDITIONS).map((term) => ({
        label: term[tongue],
        meaning: term.meaning,
        before: `{${keyword("if")} ${term[tongue]}}`,
        after: `{${keyword("end")}}`,
      })),
    },
  ];

  return groups.map(({ title, hint, snippets }) => (
    <div key={title} role="group" aria-label={title} className="col-span-full">
      <p className="eyebrow">{title}</p>
      <p className="mb-2 text-xs text-muted">{hint}</p>
      <div className="flex flex-wrap gap-1.5">
        {snippets.map(({ label, meaning, before, after }) => (
          <button
            key={label}
            type="button"
            title={meaning}
            onClick={() => onInsert(before, after)}
            className="rounded-md bg-sunken px-2 py-1 text-xs transition-colors hover:bg-accent-soft hover:text-accent"
          >
            {label}
          </button>
        ))}
      </div>
    </div>
  ));
}
