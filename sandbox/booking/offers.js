// What the houses ask for a night. An offer depends on the seed, the house and the search alone,
// so it is the same whenever and through whichever filter it is found.

import { addDays, dayNumber } from "../frame/nights.js";
import { Dice } from "./dice.js";
import { ROOMS } from "./kinds.js";

const PRICE_BY_GUESTS = { 1: 0.8, 2: 1, 3: 1.3 };
const IMPLAUSIBLE_SHARE = 0.004;

const NO_ROOM = {
  sold_out: true,
  price_before: null,
  taxes_included: true,
  member_price: false,
  room: null,
  meal_plan: "unknown",
  cancellation: "unknown",
  free_cancel_until: null,
  rooms_left: null,
};

const wholeUnits = (cents) => Math.round(cents / 100) * 100;
const soldOutShare = (demand) => Math.min(Math.max(0.5 * (demand - 0.95), 0.02), 0.6);

function roomFor(house, guests) {
  const ordinary = house.room === "double" || house.room === "twin";
  if (!ordinary || guests === 2) return ROOMS[house.room];
  return guests === 1 ? ROOMS.single : ROOMS.triple;
}

function priceOf(house, { guests, demand, priceFactor }, dice) {
  const usual = house.price * PRICE_BY_GUESTS[guests] * priceFactor;
  if (house.fixedPrice) return Math.round(usual);
  if (dice.chance(IMPLAUSIBLE_SHARE)) return wholeUnits(dice.between(500, 1500));
  return wholeUnits(usual * demand ** house.followsDemand * dice.between(0.95, 1.05));
}

function roomOnOffer(house, search, dice) {
  const price = priceOf(house, search, dice);
  const reduced = house.hasMemberPrices || dice.chance(0.08);
  return {
    sold_out: false,
    price,
    price_before: reduced ? wholeUnits(price * 1.12) : null,
    taxes_included: house.taxesIncluded,
    member_price: house.hasMemberPrices,
    room: roomFor(house, search.guests),
    meal_plan: house.mealPlan,
    cancellation: house.flexible ? "flexible" : "non_refundable",
    free_cancel_until: house.flexible ? search.dayBefore : null,
    rooms_left: dice.chance(0.25 * search.demand) ? Math.floor(dice.between(1, 6)) : null,
  };
}

/** One offer per house, by rising price; the houses without a room come last. */
export function offersOf(houses, asked, { seed, demand, soldOut, priceFactor }) {
  const { night, guests, currency } = asked;
  const search = { guests, demand, priceFactor, dayBefore: addDays(night, -1) };
  const day = dayNumber(night);
  const offers = houses.map((house) => {
    const dice = new Dice(seed, Number(house.listing.id), day);
    const full = soldOut || (!house.fixedPrice && dice.chance(soldOutShare(demand)));
    const room = full
      ? { ...NO_ROOM, price: priceOf(house, search, dice) }
      : roomOnOffer(house, search, dice);
    return { house: house.listing, night, guests, currency, ...room };
  });
  return offers.sort((a, b) => a.sold_out - b.sold_out || a.price - b.price);
}

const SPOILS = [
  ({ night }) => ({ night: addDays(night, 1) }),
  () => ({ currency: "USD" }),
  () => ({ price: -4900 }),
  () => ({ price: 9_000_000_000_000 }),
  () => ({ house: "?" }),
];

/** The list with its first offers each made unusable in another way. */
export const spoiled = (offers) =>
  offers.map((offer, index) => ({ ...offer, ...SPOILS[index]?.(offer) }));
