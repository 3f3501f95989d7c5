import { addDays, dayNumber, seededByNight, seededNight, weekday } from "../frame/nights.js";
import { withDefaults } from "../frame/options.js";

const CATEGORY_DEFAULTS = {
  code: "DZ",
  name: "",
  rooms: 10,
  guests: null,
  occupancies: null,
  derived: false,
  price: 10000,
  priced_days: null,
  prices: {},
  closed: [],
  free: {},
};

const CENTS_PER_GUEST = 1500;
const BOOKED_AHEAD_DAYS = 90;

export const readCategorySeed = (seed) => withDefaults("a category", CATEGORY_DEFAULTS, seed);

function guestsOf(code) {
  if (/^EZ/i.test(code)) return 1;
  return /^(3Z|DRZ)/i.test(code) ? 3 : 2;
}

/** One row of the day-price grid: a category at one occupancy. A derived rate has no own price. */
class Rate {
  #seededPrice;
  #saved = new Map();

  constructor({ id, occupancy, derived, seededPrice, closed }) {
    Object.assign(this, { id, occupancy, derived, closed: new Set(closed) });
    this.#seededPrice = seededPrice;
  }

  /** In cents; null when the night has none. */
  price(night) {
    return this.#saved.has(night) ? this.#saved.get(night) : this.#seededPrice(night);
  }

  setPrice(night, cents) {
    this.#saved.set(night, cents);
  }

  savedNights() {
    return [...this.#saved.keys()];
  }
}

/** A room category of an account, with its rates and its free rooms. */
export class Category {
  #today;
  #free;

  /** `rooms` counts over all objects; the rates are numbered from `firstRateId`. */
  constructor(seed, { rooms, firstRateId, today }) {
    Object.assign(this, { code: seed.code, name: seed.name, rooms });
    this.#today = today;
    this.#free = seededByNight(seed.free, today);

    const guests = seed.guests ?? guestsOf(seed.code);
    const prices = seededByNight(seed.prices, today);
    const firstUnpriced = seed.priced_days === null ? null : addDays(today, seed.priced_days);
    const priceAt = (occupancy) => (night) => {
      const usual = firstUnpriced && night >= firstUnpriced ? null : seed.price;
      const price = prices.has(night) ? prices.get(night) : usual;
      return price === null ? null : price + (occupancy - guests) * CENTS_PER_GUEST;
    };
    const rows = (seed.occupancies ?? [guests]).map((occupancy) => ({
      occupancy,
      derived: false,
      seededPrice: priceAt(occupancy),
    }));
    if (seed.derived) rows.push({ occupancy: guests, derived: true, seededPrice: () => null });

    const closed = seed.closed.map((key) => seededNight(key, today));
    this.rates = rows.map((row, index) => new Rate({ ...row, id: firstRateId + index, closed }));
  }

  /** Unless seeded: the nearer the night the fuller the house, and weekends fill first. */
  free(night) {
    if (this.#free.has(night)) return this.#free.get(night);
    const lead = Math.max(dayNumber(night) - dayNumber(this.#today), 0);
    const finalShare = weekday(night) >= 5 ? 0.9 : 0.65;
    return this.rooms - Math.floor(this.rooms * finalShare * Math.exp(-lead / BOOKED_AHEAD_DAYS));
  }
}
