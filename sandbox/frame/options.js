/**
 * `given` laid over `defaults`. A key without a default is refused, because a misspelt switch or
 * seed would otherwise let a test pass without testing anything.
 */
export function withDefaults(what, defaults, given = {}) {
  const unknown = Object.keys(given).filter((key) => !Object.hasOwn(defaults, key));
  if (unknown.length > 0) {
    throw new Error(`${what} has no ${unknown.join(", ")}; it has ${Object.keys(defaults)}`);
  }
  return { ...structuredClone(defaults), ...structuredClone(given) };
}
