import { english } from "./english";
import { furtherWarm } from "./further";
import { german } from "./german";

export interface Template {
  id: string;
  name: string;
  lang: string;
  body: string;
  builtIn: boolean;
}

const NAMES = {
  warm: "Herzlich",
  short: "Kurz für WhatsApp",
  formal: "Förmlich für E-Mail",
  lastminute: "Last-Minute",
  long: "Längerer Aufenthalt",
  group: "Familien und Gruppen",
  followup: "Nachfassen",
  confirm: "Buchungsbestätigung",
};

type Key = keyof typeof NAMES;

function builtIn(lang: string, key: Key, body: string): Template {
  return { id: `bv-${lang.slice(0, 2)}-${key}`, name: NAMES[key], lang, body, builtIn: true };
}

const KEYS = Object.keys(NAMES) as Key[];

export const DEFAULT_TEMPLATE = builtIn("de-AT", "warm", german.warm);

export const BUILT_IN_TEMPLATES: readonly Template[] = [
  ...KEYS.map((key) => builtIn("de-AT", key, german[key])),
  ...KEYS.map((key) => builtIn("en-GB", key, english[key])),
  ...Object.entries(furtherWarm).map(([lang, body]) => builtIn(lang, "warm", body)),
];
