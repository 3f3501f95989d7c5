import { expect, test } from "vitest";
import { locateError } from "./locateError";

const SQL =
  "-- @sterne 9\n-- mediaan\nSELECT date, 'mediaan', mediaan_x, n.foo, mediaan FORM night (";

test.each([
  ["SQL-Fehler: no such column: mediaan", SQL.lastIndexOf("mediaan"), "mediaan"],
  ["SQL-Fehler: no such column: n.foo", SQL.indexOf("n.foo"), "n.foo"],
  ['SQL-Fehler: near "(": syntax error', SQL.length - 1, "("],
  ["Die Anweisung „@sterne 9“ in der Kopfzeile der Regel ist nicht lesbar", 3, "@sterne"],
])("%s is found in the code, not in a comment or a longer name", (error, from, word) => {
  expect(locateError(SQL, error)).toEqual({ from, to: from + word.length });
});

test.each(['SQL-Fehler: near ",": syntax error', "Die Regel wurde abgebrochen."])(
  "%s has no one place",
  (error) => {
    expect(locateError(SQL, error)).toBeUndefined();
  },
);
