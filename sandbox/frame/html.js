const ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

class Markup extends String {}

function render(value) {
  if (value instanceof Markup) return value.toString();
  if (Array.isArray(value)) return value.map(render).join("");
  if (value === false || value === null || value === undefined) return "";
  return String(value).replace(/[&<>"]/g, (character) => ENTITIES[character]);
}

/** Template tag for HTML: escapes texts, joins lists, and leaves out false, null and undefined. */
export const markup = (texts, ...values) =>
  new Markup(texts.map((text, index) => text + render(values[index])).join(""));
