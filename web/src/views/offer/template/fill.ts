import { adaptToChannel, type Channel } from "./channel";
import type { OwnVariable } from "./ownVariables";
import {
  findCondition,
  findKeyword,
  findVariable,
  normalise,
  type Condition,
  type Variable,
} from "./vocabulary";

/** What a template can ask for. */
export interface Facts {
  values: Record<Variable, string>;
  flags: Record<Condition, boolean>;
}

export interface Message {
  text: string;
  /** The tokens that name nothing, each once and in its braces. */
  unknown: string[];
  /** A condition was left open, or an else or end belongs to none. */
  unbalanced: boolean;
}

/** Splitting at this leaves the text at the even positions and the tokens at the odd ones. */
const TOKEN = /(\{\{|\}\}|\{[^{}\r\n]{1,60}\})/;

/** The conditions that are open at one place of a template. */
class Branches {
  private readonly open: { holds: boolean; hadElse: boolean }[] = [];
  private stray = false;

  get kept(): boolean {
    return this.open.every((level) => level.holds);
  }

  get balanced(): boolean {
    return !this.stray && this.open.length === 0;
  }

  begin(holds: boolean) {
    this.open.push({ holds, hadElse: false });
  }

  otherwise() {
    const level = this.open.at(-1);
    if (!level || level.hadElse) {
      this.stray = true;
      return;
    }
    level.holds = !level.holds;
    level.hadElse = true;
  }

  end() {
    if (!this.open.pop()) this.stray = true;
  }
}

function splitFirstWord(text: string): [word: string, rest: string] {
  const gap = text.search(/\s/);
  return gap < 0 ? [text, ""] : [text.slice(0, gap), text.slice(gap).trim()];
}

/** Fills in a template's variables and conditions. Inserted values are never read as tokens. */
export function fillTemplate(
  body: string,
  facts: Facts,
  own: readonly OwnVariable[],
  channel: Channel,
): Message {
  const branches = new Branches();
  const unknown = new Set<string>();

  function valueOf(name: string): string | undefined {
    const variable = findVariable(name);
    if (variable) return facts.values[variable];
    return own.find((candidate) => normalise(candidate.name) === normalise(name))?.value;
  }

  function holds(ifWord: string, test: string): boolean {
    const [first, rest] = splitFirstWord(test);
    const negated = findKeyword(first) === "not" && rest !== "";
    const name = negated ? rest : test;
    const condition = findCondition(name);
    if (condition) return facts.flags[condition] !== negated;
    const value = valueOf(name);
    if (value === undefined) unknown.add(`{${ifWord} ${test}}`);
    return Boolean(value?.trim()) !== negated;
  }

  function expand(token: string): string {
    if (token === "{{" || token === "}}") return token.charAt(0);
    const content = token.slice(1, -1).trim();
    const [word, rest] = splitFirstWord(content);
    const keyword = findKeyword(word);
    if (keyword === "if" && rest) branches.begin(holds(word, rest));
    else if (keyword === "else" && !rest) branches.otherwise();
    else if (keyword === "end" && !rest) branches.end();
    else if (branches.kept) {
      const value = valueOf(content);
      if (value === undefined) unknown.add(token);
      return value ?? token;
    }
    return "";
  }

  let text = "";
  for (const [position, piece] of body.split(TOKEN).entries()) {
    const expanded = position % 2 === 1 ? expand(piece) : piece;
    if (branches.kept) text += expanded;
  }
  return {
    text: adaptToChannel(text, channel),
    unknown: [...unknown],
    unbalanced: !branches.balanced,
  };
}
