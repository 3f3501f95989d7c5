// The areas and houses of an invented town.

import { Dice } from "./dice.js";
import { KINDS } from "./kinds.js";
import { AREA_NAMES, pageNameOf, PLACE_NAMES } from "./names.js";

const GOLDEN_ANGLE = 2.39996;
const KM_PER_DEGREE = 111.2;
const UNRATED_PRICE = 9000;
const PRICE_BY_STARS = [5600, 7600, 10600, 14800, 26500];
const MEAL_PLANS = ["room_only", "room_only", "breakfast", "breakfast", "breakfast", "half_board"];
const KIND_BY_TURN = Object.entries(KINDS).flatMap(([code, { share }]) =>
  Array(share).fill(Number(code)),
);

const rounded = (value, digits) => Number(value.toFixed(digits));

function moved({ lat, lon }, km, angle) {
  const degrees = km / KM_PER_DEGREE;
  return {
    lat: rounded(lat + degrees * Math.cos(angle), 6),
    lon: rounded(lon + (degrees * Math.sin(angle)) / Math.cos((lat * Math.PI) / 180), 6),
  };
}

/** The areas wind outwards from the centre. No id is also a number, so mixing them up shows. */
function inventAreas(centre, firstId) {
  return AREA_NAMES.map(([name, name_de], index) => ({
    id: firstId + ((index * 7) % AREA_NAMES.length),
    number: index + 1,
    name,
    name_de,
    ...moved(centre, 1.1 * Math.sqrt(index), index * GOLDEN_ANGLE),
  }));
}

function usualPrice(kind, stars, area, dice) {
  const byStars = stars ? PRICE_BY_STARS[Math.floor(stars) - 1] : UNRATED_PRICE;
  const byPlace = 1.2 - 0.03 * area.number;
  return byStars * kind.level * byPlace * dice.between(0.82, 1.22);
}

/** A house of which `given` may fix any part. Only its `listing` is shown on the site. */
function inventHouse(given, areas, dice) {
  const kind = KINDS[given.kind] ?? KINDS[204];
  const central = Math.floor(areas.length * dice.between(0, 1) ** 1.4);
  const area = areas[given.area ? given.area - 1 : central];
  const stars = given.stars === undefined ? dice.pick(kind.stars) : given.stars;
  const name = given.name ?? `${dice.pick(kind.titles)} ${given.place}`;
  const place = moved(area, dice.between(0.05, 0.6), dice.between(0, 2 * Math.PI));
  const reviewed = dice.chance(0.96);
  return {
    listing: {
      id: String(given.id),
      name,
      page_name: pageNameOf(name),
      kind: given.kind,
      area: { id: area.id, name: area.name },
      lat: given.lat ?? place.lat,
      lon: given.lon ?? place.lon,
      stars,
      review_score: reviewed ? rounded(dice.between(6.6, 8.6) + 0.22 * (stars ?? 3), 1) : null,
      review_count: reviewed ? Math.round(Math.exp(dice.between(3, 8.3))) : null,
    },
    price: given.price ?? usualPrice(kind, stars, area, dice),
    fixedPrice: given.price !== undefined,
    followsDemand: dice.between(0.5, 1.3),
    room: dice.pick(kind.rooms),
    mealPlan: dice.pick(MEAL_PLANS),
    flexible: dice.chance(0.65),
    hasMemberPrices: dice.chance(0.2),
    taxesIncluded: given.price !== undefined || dice.chance(0.97),
  };
}

/** Different for every index: the list is walked in steps that share no factor with its length. */
function placeName(index, start) {
  const name = PLACE_NAMES[(start + index * 127) % PLACE_NAMES.length];
  const round = Math.floor(index / PLACE_NAMES.length);
  return round === 0 ? name : `${name} ${round + 1}`;
}

/** The town of destination `dest`. Towns of different destinations have their own ids. */
export function inventTown(dest, { seed, houses: count, centre }, ownHouses) {
  const number = Math.abs(Number(dest)) % 100_000;
  const areas = inventAreas(centre, 1000 + number * 20);
  const firstName = Math.floor(new Dice(seed, number).between(0, PLACE_NAMES.length));
  const rivals = Array.from({ length: count }, (_, index) => ({
    id: (number + 1) * 10_000 + index,
    kind: KIND_BY_TURN[(index * 7) % KIND_BY_TURN.length],
    place: placeName(index, firstName),
  }));
  const houses = [...rivals, ...ownHouses].map((given) =>
    inventHouse(given, areas, new Dice(seed, Number(given.id))),
  );
  const housesIn = ({ id }) => houses.filter(({ listing }) => listing.area.id === id).length;
  return { areas: areas.map((area) => ({ ...area, houses: housesIn(area) })), houses };
}
