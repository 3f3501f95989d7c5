import { randomUUID } from "node:crypto";

import { failure, json, withCookie } from "../frame/http.js";
import { today } from "../frame/nights.js";
import { Market } from "./market.js";
import { spoiled } from "./offers.js";
import { challengePage, logo, LOGO_PATH, searchPage } from "./pages.js";
import { isDestination, readSearch } from "./search-query.js";

const COOKIE = "visitor";

/** The booking site, in the format of docs/market-source.md. */
export default class Booking {
  static addresses = 1;
  static switches = {
    refuse_after: null,
    challenge_after: null,
    spoil_offers: false,
    price_factor: 1,
  };

  #market;
  #counts = { searches: 0, pages: 0, refusals: 0, search_page_loads: 0, image_loads: 0 };
  #searchesByNight = {};

  constructor(seed) {
    this.#market = new Market(seed);
  }

  handle({ path, query, cookies }, switches) {
    if (path === LOGO_PATH) {
      this.#counts.image_loads += 1;
      return logo();
    }
    if (switches.challenge_after === 0) return this.#refusal(challengePage());
    if (path === "/search") {
      this.#counts.search_page_loads += 1;
      const page = searchPage(query.get("dest") ?? this.#market.dest, today());
      return withCookie(page, COOKIE, cookies[COOKIE] ?? randomUUID());
    }
    if (path !== "/api/search" && path !== "/api/areas") return failure(404, "no such route");
    if (!cookies[COOKIE]) return this.#refusal(failure(403, "open the search page first"));
    if (switches.refuse_after === 0) return this.#refusal(failure(429, "too many searches"));
    return path === "/api/areas" ? this.#areas(query.get("dest")) : this.#search(query, switches);
  }

  state() {
    const { areas, houses } = this.#market.town(this.#market.dest);
    return {
      ...this.#counts,
      searches_by_night: this.#searchesByNight,
      areas,
      houses: houses.map(({ listing }) => listing),
    };
  }

  #refusal(answer) {
    this.#counts.refusals += 1;
    return answer;
  }

  #areas(dest) {
    if (!isDestination(dest)) return failure(400, "dest is missing or not valid");
    return json({ dest, areas: this.#market.town(dest).areas });
  }

  #search(query, switches) {
    const { search, error } = readSearch(query);
    if (error) return failure(400, error);
    this.#count(search, switches);

    const { dest, night, guests, currency, offset } = search;
    const sound = this.#market.offers(search, switches.price_factor);
    const list = switches.spoil_offers ? spoiled(sound) : sound;
    const end = offset + this.#market.pageSize;
    const next_offset = end < list.length ? end : null;
    const offers = list.slice(offset, end);
    return json({ dest, night, guests, currency, total: list.length, offset, next_offset, offers });
  }

  #count({ night, offset }, switches) {
    this.#counts.pages += 1;
    if (offset === 0) {
      this.#counts.searches += 1;
      this.#searchesByNight[night] = (this.#searchesByNight[night] ?? 0) + 1;
    }
    if (switches.refuse_after > 0) switches.refuse_after -= 1;
    if (switches.challenge_after > 0) switches.challenge_after -= 1;
  }
}
