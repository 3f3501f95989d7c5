import { randomUUID } from "node:crypto";

import { nightsFrom } from "../frame/nights.js";
import { withDefaults } from "../frame/options.js";
import { Category, readCategorySeed } from "./category.js";

const ACCOUNT_DEFAULTS = { user: "", password: "", days_per_page: 14, settings: {}, objects: [] };

const SETTINGS_DEFAULTS = {
  book_days_in_future: "365",
  booking_online: "on",
  booking_on_request: "",
  booking_terms: "Anreise ab 14 Uhr & Abreise bis 11 Uhr",
  dayprice_mode: "manual",
  dayprice_use_closed: "0",
  dayprice_round: "on",
};

/** The state lists this many nights from today, and besides them every night that was saved. */
const LISTED_NIGHTS = 210;

function readObjectSeed(seed) {
  const object = withDefaults("an object", { id: "", name: "", categories: [] }, seed);
  return { ...object, categories: object.categories.map(readCategorySeed) };
}

/** Categories belong to the account. Objects that name one code share it; the first defines it. */
function categoriesOf(objects, today) {
  const seeds = objects.flatMap((object) => object.categories);
  return [...new Set(seeds.map(({ code }) => code))].map((code, index) => {
    const shares = seeds.filter((seed) => seed.code === code);
    const rooms = shares.reduce((sum, share) => sum + share.rooms, 0);
    return new Category(shares[0], { rooms, firstRateId: 100 * (index + 1) + 1, today });
  });
}

const keyed = (items, entry) => Object.fromEntries(items.map(entry));

/** One customer of the hotel system. */
export class Account {
  /** Every form carries this, and a post without it saves nothing. */
  formToken = randomUUID();

  constructor(seed, number, today) {
    const account = withDefaults("an account", ACCOUNT_DEFAULTS, seed);
    this.number = String(number);
    this.today = today;
    this.user = account.user;
    this.password = account.password;
    this.daysPerPage = account.days_per_page;
    const settings = Object.entries(withDefaults("settings", SETTINGS_DEFAULTS, account.settings));
    this.settings = keyed(settings, ([name, value]) => [name, String(value)]);
    this.objects = account.objects.map(readObjectSeed);
    this.categories = categoriesOf(this.objects, today);
  }

  get pricesEditable() {
    return this.settings.dayprice_mode === "manual";
  }

  get showsClosedBoxes() {
    return this.settings.dayprice_use_closed === "3";
  }

  /** Whether a posted form carries the hidden fields that this account's pages are served with. */
  issued(form) {
    return form.get("fHotel") === this.number && form.get("CLX_Access") === this.formToken;
  }

  state() {
    const listed = nightsFrom(this.today, LISTED_NIGHTS);
    const pricesOf = (rate) =>
      keyed([...listed, ...rate.savedNights()], (night) => [night, rate.price(night)]);
    const ownRates = (rates) => rates.filter((rate) => !rate.derived);
    return {
      settings: this.settings,
      prices: keyed(this.categories, ({ code, rates }) => [
        code,
        keyed(ownRates(rates), (rate) => [rate.occupancy, pricesOf(rate)]),
      ]),
      closed: keyed(this.categories, ({ code, rates }) => [
        code,
        keyed(rates, (rate) => [
          rate.derived ? "derived" : rate.occupancy,
          [...rate.closed].sort(),
        ]),
      ]),
    };
  }
}
