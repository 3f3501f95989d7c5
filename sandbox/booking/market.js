import { seededByNight, seededNight, today } from "../frame/nights.js";
import { withDefaults } from "../frame/options.js";
import { demandOf } from "./demand.js";
import { offersOf } from "./offers.js";
import { inventTown } from "./town.js";

const SEED_DEFAULTS = {
  seed: 1,
  dest: "-1995499",
  centre: { lat: 48.2084, lon: 16.3725 },
  houses: 300,
  // The houses of the hotel system's default seed.
  own_houses: [
    { id: "7001", name: "Hotel Lindenhof", stars: 4, area: 2 },
    { id: "7002", name: "Pension Amselgarten", kind: 208, stars: 3, area: 8 },
    { id: "7003", name: "Hotel Uferblick", stars: 3, area: 5 },
  ],
  demand: {},
  sold_out: [],
  page_size: 100,
};

/** What is left undefined is invented. */
const OWN_HOUSE_DEFAULTS = {
  id: 0,
  name: "",
  kind: 204,
  stars: undefined,
  area: undefined,
  lat: undefined,
  lon: undefined,
  price: undefined,
};

/** Every destination's town and its offers, as one seed makes them. */
export class Market {
  #seed;
  #ownHouses;
  #demand;
  #soldOut;
  #towns = new Map();

  constructor(given) {
    const seed = withDefaults("the seed", SEED_DEFAULTS, given);
    this.dest = seed.dest;
    this.pageSize = seed.page_size;
    this.#seed = seed;
    this.#ownHouses = seed.own_houses.map((own) =>
      withDefaults("a house", OWN_HOUSE_DEFAULTS, own),
    );
    this.#demand = seededByNight(seed.demand, today());
    this.#soldOut = new Set(seed.sold_out.map((key) => seededNight(key, today())));
    // Invented now, so that a seed that does not work fails where it is given.
    this.town(this.dest);
  }

  town(dest) {
    if (!this.#towns.has(dest)) {
      const ownHouses = dest === this.dest ? this.#ownHouses : [];
      this.#towns.set(dest, inventTown(dest, this.#seed, ownHouses));
    }
    return this.#towns.get(dest);
  }

  /** The whole list for a search. */
  offers(search, priceFactor) {
    const { dest, night, kinds, areas } = search;
    const wanted = ({ listing }) =>
      (kinds?.includes(listing.kind) ?? true) && (areas?.includes(listing.area.id) ?? true);
    const { seed } = this.#seed;
    const demand = this.#demand.get(night) ?? demandOf(seed, night);
    const conditions = { seed, demand, soldOut: this.#soldOut.has(night), priceFactor };
    return offersOf(this.town(dest).houses.filter(wanted), search, conditions);
  }
}
