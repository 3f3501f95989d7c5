import { cs } from "./cs";
import { de } from "./de";
import { en } from "./en";
import { es } from "./es";
import { fr } from "./fr";
import { hu } from "./hu";
import { it } from "./it";
import { ja } from "./ja";
import { nl } from "./nl";
import type { WordPack } from "./pack";
import { pl } from "./pl";
import { pt } from "./pt";
import { ru } from "./ru";
import { zh } from "./zh";

interface Language {
  code: string;
  name: string;
  pack: WordPack;
}

export const LANGUAGES: readonly Language[] = [
  { code: "de-AT", name: "Deutsch", pack: de },
  { code: "en-GB", name: "English", pack: en },
  { code: "fr", name: "Français", pack: fr },
  { code: "it", name: "Italiano", pack: it },
  { code: "es", name: "Español", pack: es },
  { code: "nl", name: "Nederlands", pack: nl },
  { code: "pt", name: "Português", pack: pt },
  { code: "pl", name: "Polski", pack: pl },
  { code: "cs", name: "Čeština", pack: cs },
  { code: "hu", name: "Magyar", pack: hu },
  { code: "ru", name: "Русский", pack: ru },
  { code: "zh", name: "中文", pack: zh },
  { code: "ja", name: "日本語", pack: ja },
];

const baseLanguage = (code: string) => code.replace(/-.*/, "").toLowerCase();

export const isGerman = (code: string) => baseLanguage(code) === "de";

/** The built-in pack of the code's base language, else the English one. */
export function packFor(code: string): WordPack {
  return (
    LANGUAGES.find((language) => baseLanguage(language.code) === baseLanguage(code))?.pack ?? en
  );
}

/** The locale that writes the code's dates and amounts. A stored code need not be one that `Intl` takes. */
export function localeFor(code: string): string {
  for (const candidate of [code, baseLanguage(code)]) {
    try {
      if (Intl.DateTimeFormat.supportedLocalesOf(candidate).length > 0) return candidate;
    } catch {
      continue;
    }
  }
  return "en-GB";
}

/** The languages of some templates, each once, as the options of a select. */
export function languageOptions(templates: readonly { lang: string }[]) {
  return [...new Set(templates.map(({ lang }) => lang))].map((code) => ({
    value: code,
    label: LANGUAGES.find((language) => language.code === code)?.name ?? code,
  }));
}
