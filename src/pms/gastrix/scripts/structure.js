/** A table's texts by row and column, each cell repeated over everything that it spans. */
function gridOf(table) {
  const grid = [...table.rows].map(() => []);
  [...table.rows].forEach((row, top) => {
    let left = 0;
    for (const cell of row.cells) {
      while (grid[top][left] !== undefined) left += 1;
      const width = Math.max(cell.colSpan, 1);
      const text = textOf(cell);
      for (const line of grid.slice(top, top + Math.max(cell.rowSpan, 1))) {
        for (let column = left; column < left + width; column += 1) line[column] = text;
      }
      left += width;
    }
  });
  return grid;
}

function gridsOf(page) {
  return [...page.querySelectorAll("table")].map(gridOf);
}

function objectsOf(page) {
  return [...(page.querySelector("select[name=Property_id]")?.options ?? [])]
    .filter((option) => option.value !== "*")
    .map((option) => ({ id: option.value, name: textOf(option) }));
}

function groupsOf(page) {
  return gridsOf(page).flatMap(([head = [], ...rows]) => {
    const name = head.indexOf("Name");
    const object = head.indexOf("Objekt");
    if (name < 0 || object < 0) return [];
    return rows
      .filter((row) => row[name] && row.length > object)
      .map((row) => ({ name: row[name], object: row[object] ?? "" }));
  });
}

/** The categories' names by their codes in upper case. */
function categoryNamesOf(page) {
  const headings = [...page.querySelectorAll("table.rateplan tr")]
    .filter((row) => row.querySelector("td.dp_avail"))
    .map((row) => [...row.children].filter((cell) => cell.tagName === "TH").map(textOf));
  return Object.fromEntries(
    headings.filter(([, code]) => code).map(([name, code]) => [code.toUpperCase(), name]),
  );
}

/** No heading names the category column: it is the one that holds the most known codes. */
function roomsOf(page, codes) {
  const isCode = (text) => codes.includes(text?.toUpperCase());
  return gridsOf(page).flatMap(([head = [], ...rows]) => {
    const group = head.indexOf("Gruppe");
    if (group < 0 || rows.length === 0) return [];
    const hits = Array.from(rows[0], (_, at) => rows.filter((row) => isCode(row[at])).length);
    const column = hits.indexOf(Math.max(...hits));
    return rows
      .filter((row) => isCode(row[column]))
      .map((row) => ({ category: row[column], group: row[group] ?? "" }));
  });
}

/** The account's objects, room groups, categories and rooms. `day` is any price page's key. */
async function readStructure(day) {
  async function open(address) {
    const { page, status, redirected } = await request(address);
    if (!page) throw new Error(`${address} answered ${status}`);
    // The login page has no tables either, and would pass for an account without houses.
    if (redirected && page.querySelector('input[type="password"]')) {
      throw new Error(`${address} answered with the login page`);
    }
    return page;
  }

  try {
    const objects = objectsOf(await open("/Check-I-O"));
    const groups = groupsOf(await open("/Einstellungen/Zimmergruppen"));
    const names = categoryNamesOf(await open(pricePageOf(day)));
    const all = Object.keys(names);
    const rooms = roomsOf(await open("/Info/Zimmer"), all);
    return { ok: true, objects, groups, rooms, all, names };
  } catch (error) {
    return refuse(error?.message ?? String(error));
  }
}
