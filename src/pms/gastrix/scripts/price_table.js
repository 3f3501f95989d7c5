/** "1.234,50 €" in cents, or null. A point only ever separates thousands. */
function centsOf(text) {
  const number = String(text ?? "")
    .replace(/[^\d,-]/g, "")
    .replace(",", ".");
  return /^-?\d+(\.\d+)?$/.test(number) ? Math.round(Number(number) * 100) : null;
}

function integerOf(text) {
  const number = Number.parseInt(text, 10);
  return Number.isNaN(number) ? null : number;
}

/** The keys of the day columns: those of the first row that links to at least two days. */
function dayKeysOf(rows) {
  const keysOf = (row) =>
    [...row.querySelectorAll("a[href]")]
      .filter((link) => !link.className.includes("month_select"))
      .flatMap((link) => link.getAttribute("href").match(/\/Preise\/[^/]*\/(\d{8})/)?.[1] ?? []);
  return rows.map(keysOf).find((keys) => keys.length >= 2);
}

function priceFieldOf(cell) {
  const fields = [...cell.querySelectorAll('input[name^="in["]')];
  return (
    fields.find((field) => field.name.endsWith("[money]")) ??
    fields.find((field) => field.type !== "checkbox" && !field.name.endsWith("[closed]"))
  );
}

function priceOf(cell) {
  const field = priceFieldOf(cell);
  const box = cell.querySelector('input[type="checkbox"][name$="[closed]"]');
  return {
    cents: centsOf(field ? field.getAttribute("value") : textOf(cell)),
    closed: box ? box.hasAttribute("checked") : null,
    editable: !!field,
  };
}

/** Null for a row that is no rate. A rate that is derived from another has no fields and no id. */
function rateOf(row, category, days) {
  const label = textOf(row.querySelector(".rates_stick_1"));
  if (!label) return null;

  let cells = [...row.querySelectorAll("td.cal_n")];
  if (cells.length !== days) cells = [...row.children].slice(-days);
  if (cells.length !== days) return null;

  const ids = cells.flatMap(
    (cell) => priceFieldOf(cell)?.name.match(/^in\[\d{8}r(\d+)\]/)?.[1] ?? [],
  );
  const guests = integerOf(textOf(row.querySelector(".rates_stick_6")).replace(/\D/g, ""));
  return {
    categoryCode: category.code,
    categoryName: category.name,
    occupancy: guests ?? integerOf(label.match(/\d+$/)?.[0]) ?? 0,
    rateId: ids.at(-1) ?? null,
    prices: cells.map(priceOf),
  };
}

/** A day-price page: a column per day, and per category a row of free rooms above its rates. */
function parsePriceTable(page) {
  const table = page.querySelector("table.rateplan");
  if (!table) return refuse("the price table is not on this page");

  const rows = [...table.querySelectorAll("tr")];
  const dates = dayKeysOf(rows);
  if (!dates) return refuse("the day columns could not be read");

  const rates = [];
  const avail = [];
  let category = { code: "", name: "" };
  for (const row of rows) {
    const freeCells = [...row.querySelectorAll("td.dp_avail")];
    if (freeCells.length === 0) {
      const rate = rateOf(row, category, dates.length);
      if (rate) rates.push(rate);
      continue;
    }
    const [name, code] = [...row.children].filter((cell) => cell.tagName === "TH");
    if (code) category = { code: textOf(code), name: textOf(name) };
    const free = freeCells.map((cell) => integerOf(textOf(cell).replace(/[^\d-]/g, "")));
    if (free.length === dates.length) avail.push({ ...category, free });
  }

  const editable = rates.some((rate) => rate.prices.some((price) => price.editable));
  return { ok: true, dates, rates, avail, editable };
}
