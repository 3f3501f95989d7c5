import { failure, json } from "../frame/http.js";
import { isNight } from "../frame/nights.js";
import { withDefaults } from "../frame/options.js";
import { publicHolidays, schoolHolidays } from "./calendar.js";

function readHolidays(seeds, type) {
  const defaults = { name: "", start: null, end: null, regions: [], type };
  return seeds
    ?.map((seed) => withDefaults("a holiday", defaults, seed))
    .map((holiday) => ({ ...holiday, end: holiday.end ?? holiday.start }));
}

const openHolidaysEntry = ({ name, start, end, regions, type }) => ({
  startDate: start,
  endDate: end,
  type,
  name: [{ language: "DE", text: name }],
  nationwide: regions.length === 0,
  subdivisions: regions.map((code) => ({ code })),
});

const nagerEntry = ({ name, start, regions, type }) => ({
  date: start,
  localName: name,
  global: regions.length === 0,
  counties: regions.length === 0 ? null : regions,
  types: [type],
});

/** OpenHolidays and Nager.Date over one calendar. Their paths differ, so each address has both. */
export default class Holidays {
  static addresses = 2;
  static switches = {};

  #seeded;

  constructor(seed) {
    const lists = withDefaults("the seed", { public: null, school: null }, seed);
    this.#seeded = {
      public: readHolidays(lists.public, "Public"),
      school: readHolidays(lists.school, "School"),
    };
  }

  handle({ path, query }) {
    if (path === "/PublicHolidays") return this.#openHolidays("public", query);
    if (path === "/SchoolHolidays") return this.#openHolidays("school", query);

    const [, year, country] = path.match(/^\/api\/v3\/PublicHolidays\/(\d{4})\/([A-Z]{2})$/) ?? [];
    if (!year) return failure(404, "no such route");
    return json(this.#between("public", country, `${year}-01-01`, `${year}-12-31`).map(nagerEntry));
  }

  state() {
    return { seeded: this.#seeded };
  }

  #openHolidays(kind, query) {
    const { countryIsoCode, validFrom, validTo, subdivisionCode } = Object.fromEntries(query);
    if (!countryIsoCode || !isNight(validFrom) || !isNight(validTo)) {
      return failure(400, "countryIsoCode, validFrom and validTo are required");
    }
    const inRegion = ({ regions }) =>
      !subdivisionCode || regions.length === 0 || regions.includes(subdivisionCode);
    const holidays = this.#between(kind, countryIsoCode, validFrom, validTo);
    return json(holidays.filter(inRegion).map(openHolidaysEntry));
  }

  /** The holidays that touch the days `from` to `to`, which lie in one year. */
  #between(kind, country, from, to) {
    const year = Number(from.slice(0, 4));
    const holidays =
      this.#seeded[kind] ??
      (kind === "public" ? publicHolidays(country, year) : schoolHolidays(year));
    return holidays.filter(({ start, end }) => start <= to && end >= from);
  }
}
