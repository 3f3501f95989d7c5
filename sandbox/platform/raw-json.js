const TOKEN = /"[^"\\]*(?:\\.[^"\\]*)*"|[{}[\],:]/g;

/**
 * The source text of the member `key` of a valid JSON object, or undefined. Parsing and writing it
 * again would turn 2.0 into 2, and the settings merge tells these apart.
 */
export function rawMember(text, key) {
  let depth = 0;
  let previous;
  let start;
  for (const { 0: token, index } of text.matchAll(TOKEN)) {
    if (depth === 1 && start !== undefined && (token === "," || token === "}")) {
      return text.slice(start, index).trim();
    }
    if (depth === 1 && token === ":" && JSON.parse(previous) === key) start = index + 1;
    if (token === "{" || token === "[") depth += 1;
    if (token === "}" || token === "]") depth -= 1;
    previous = token;
  }
  return undefined;
}
