/** What the visible page consists of, for finding out how the hotel system has changed. */
function probePage() {
  const cut = (text, length) => (text ?? "").slice(0, length);
  const words = (element, length) => cut((element.innerText ?? "").trim(), length);
  const first = (count, selector, root = document) =>
    [...root.querySelectorAll(selector)].slice(0, count);
  const rowsOf = (table) => [...table.querySelectorAll("tr")];

  function labelOf(field) {
    const labels = ["aria-label", "placeholder", "title", "name"].map((a) => field.getAttribute(a));
    return labels.find(Boolean) ?? (field.id ? `#${field.id}` : "");
  }

  function valueOf(field) {
    if (field.tagName === "SELECT") return [...field.selectedOptions].map((o) => o.value).join(",");
    return field.type === "password" ? "" : field.getAttribute("value");
  }

  const describeField = (field) => ({
    tag: field.tagName.toLowerCase(),
    type: field.getAttribute("type") ?? "",
    label: cut(labelOf(field), 60),
    form: field.form
      ? field.form.getAttribute("id") || field.form.getAttribute("name") || "form?"
      : "",
    value: cut(valueOf(field), 40),
    ...(isBox(field) && { checked: field.checked }),
    cls: cut(field.className, 60),
  });

  const describeTable = (table) => ({
    headers: first(14, "th", table).map((cell) => words(cell, 24)),
    rows: rowsOf(table).length,
    cls: cut(table.className, 60),
  });

  const tables = [...document.querySelectorAll("table")];
  const longest = tables.map(rowsOf).reduce((a, b) => (b.length > a.length ? b : a), []);

  return {
    url: location.href,
    title: document.title,
    links: first(60, "a[href]")
      .map((link) => ({ text: words(link, 40), href: link.getAttribute("href") }))
      .filter(({ text }) => text),
    inputs: first(600, "input, select, textarea")
      .filter((field) => !/^(in|pv)\[/.test(field.getAttribute("name") ?? ""))
      .map(describeField),
    tables: tables.slice(0, 6).map(describeTable),
    headings: first(20, "h1, h2, h3")
      .map((heading) => words(heading, 60))
      .filter(Boolean),
    sample: longest
      .slice(0, 24)
      .map((row) => [...row.cells].slice(0, 10).map((cell) => cut(textOf(cell), 28))),
  };
}
