// The default calendar: a likeness of the real one, for any year. School holidays are invented.

import { addDays, weekday } from "../frame/nights.js";

/** Each row: a day of the year or a distance from Easter, the name, and the regions if not all. */
const PUBLIC_HOLIDAYS = {
  AT: [
    ["01-01", "Neujahr"],
    ["01-06", "Heilige Drei Könige"],
    ["03-19", "Josefstag", ["AT-2", "AT-6", "AT-7", "AT-8"]],
    [1, "Ostermontag"],
    ["05-01", "Staatsfeiertag"],
    [39, "Christi Himmelfahrt"],
    [50, "Pfingstmontag"],
    [60, "Fronleichnam"],
    ["08-15", "Mariä Himmelfahrt"],
    ["10-26", "Nationalfeiertag"],
    ["11-01", "Allerheiligen"],
    ["11-15", "Leopolditag", ["AT-3", "AT-9"]],
    ["12-08", "Mariä Empfängnis"],
    ["12-25", "Christtag"],
    ["12-26", "Stefanitag"],
  ],
  DE: [
    ["01-01", "Neujahr"],
    ["01-06", "Heilige Drei Könige", ["DE-BW", "DE-BY", "DE-ST"]],
    [-2, "Karfreitag"],
    [1, "Ostermontag"],
    ["05-01", "Tag der Arbeit"],
    [39, "Christi Himmelfahrt"],
    [50, "Pfingstmontag"],
    ["10-03", "Tag der Deutschen Einheit"],
    ["12-25", "1. Weihnachtsfeiertag"],
    ["12-26", "2. Weihnachtsfeiertag"],
  ],
  CH: [
    ["01-01", "Neujahr"],
    ["01-02", "Berchtoldstag", ["CH-BE", "CH-ZH"]],
    [39, "Auffahrt"],
    ["08-01", "Bundesfeiertag"],
    ["12-25", "Weihnachten"],
  ],
  LI: [
    ["01-01", "Neujahr"],
    [1, "Ostermontag"],
    ["08-15", "Staatsfeiertag"],
    ["12-25", "Weihnachten"],
  ],
};

/** The Sunday after the Gregorian paschal full moon. */
function easterSunday(year) {
  const golden = year % 19;
  const century = Math.floor(year / 100);
  const moon = 15 + Math.floor((3 * century + 3) / 4) - Math.floor((8 * century + 13) / 25);
  const age = (19 * golden + moon) % 30;
  const fullMoon = addDays(`${year}-03-21`, age - Math.floor((age + golden / 11) / 29));
  return addDays(fullMoon, 7 - weekday(fullMoon));
}

export function publicHolidays(country, year) {
  return (PUBLIC_HOLIDAYS[country] ?? []).map(([day, name, regions = []]) => {
    const start = typeof day === "number" ? addDays(easterSunday(year), day) : `${year}-${day}`;
    return { name, start, end: start, regions, type: "Public" };
  });
}

/** Those that touch `year`, so the Christmas holidays appear in two years' answers. */
export function schoolHolidays(year) {
  const easter = easterSunday(year);
  return [
    ["Weihnachtsferien", `${year - 1}-12-24`, `${year}-01-06`],
    ["Osterferien", addDays(easter, -8), addDays(easter, 1)],
    ["Sommerferien", `${year}-07-04`, `${year}-09-04`],
    ["Herbstferien", `${year}-10-27`, `${year}-10-31`],
    ["Weihnachtsferien", `${year}-12-24`, `${year + 1}-01-06`],
  ].map(([name, start, end]) => ({ name, start, end, regions: [], type: "School" }));
}
