export interface Span {
  from: number;
  to: number;
}

const DIRECTIVE = /„(@\p{L}+)/u;
const UNKNOWN_NAME =
  /(?:no such (?:column|table|function): |ambiguous column name: |wrong number of arguments to function )([\p{L}\d_.]+)/u;
const STUMBLED_OVER = /(?:near|unrecognized token:) "(.+?)"(?::|$)/su;
const COMMENT_OR_TEXT = /--.*|\/\*[\s\S]*?\*\/|'[^']*'/g;
const WORD_LETTER = /[\p{L}\d_]/u;

function occurrences(text: string, word: string): Span[] {
  const escaped = word.replace(/[\\^$.*+?()[\]{}|]/g, "\\$&");
  const joins = (a = "", b = "") => WORD_LETTER.test(a) && WORD_LETTER.test(b);
  return [...text.matchAll(new RegExp(escaped, "gi"))]
    .map(({ index }) => ({ from: index, to: index + word.length }))
    .filter(({ from, to }) => !joins(text[from - 1], text[from]) && !joins(text[to - 1], text[to]));
}

/** The part of a rule that an error names. Errors carry no position, so a guess is left unmade. */
export function locateError(sql: string, error: string): Span | undefined {
  const directive = DIRECTIVE.exec(error)?.[1];
  if (directive) return occurrences(sql, directive)[0];

  const code = sql.replace(COMMENT_OR_TEXT, (skipped) => " ".repeat(skipped.length));
  const name = UNKNOWN_NAME.exec(error)?.[1];
  if (name) return occurrences(code, name)[0];

  const token = STUMBLED_OVER.exec(error)?.[1];
  const candidates = token ? occurrences(token.startsWith("'") ? sql : code, token) : [];
  return candidates.length === 1 ? candidates[0] : undefined;
}
