import { findCondition, findKeyword, findVariable, normalise } from "./vocabulary";

/** A text of the house's own, such as its telephone number, that templates insert by name. */
export interface OwnVariable {
  name: string;
  value: string;
}

const MAX_NAME_LENGTH = 40;

/** Why `variable`, one of `all`, cannot go by its name; null when it can. */
export function nameProblem(variable: OwnVariable, all: readonly OwnVariable[]): string | null {
  const name = variable.name.trim();
  if (name === "") return "Ein Name fehlt.";
  if ([...name].length > MAX_NAME_LENGTH) return "Höchstens 40 Zeichen.";
  if (/[{}\r\n]/.test(name)) return "Ohne geschweifte Klammern und ohne Zeilenumbruch.";
  if (normalise(name) === "") return "Ein Name braucht Buchstaben oder Ziffern.";
  if (findVariable(name)) return `{${name}} füllt das Programm schon selbst.`;
  if (findCondition(name) || findKeyword(name))
    return `„${name}“ ist schon ein Wort der Bedingungen.`;
  const namesakes = all.filter((other) => normalise(other.name) === normalise(name));
  return namesakes.length > 1 ? "Diesen Namen gibt es zweimal." : null;
}

export function usableVariables(all: readonly OwnVariable[]): OwnVariable[] {
  return all.filter((variable) => nameProblem(variable, all) === null);
}
