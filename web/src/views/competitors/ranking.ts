import type { Competitor } from "@/api/market";
import { counts } from "@/domain/marketPrices";

export interface OwnOffer {
  key: string;
  name: string;
  area_name: string | null;
  review_score: number | null;
  price: number;
}

/** `place` is null for a rival whose price does not count. */
export type RankedRow = { place: number | null; price: number } & (
  { rival: Competitor } | { own: OwnOffer }
);

/**
 * The rivals by price with the own houses among them, and those without a price at the end. A place
 * is one more than the number of cheaper rivals that count, as on the board.
 */
export function ranking(rivals: Competitor[], own: OwnOffer[]): RankedRow[] {
  const prices = rivals.filter(counts).map(({ price }) => price);
  const placeOf = (price: number) => 1 + prices.filter((other) => other < price).length;
  const priced: RankedRow[] = [
    ...own.map((offer) => ({ own: offer, price: offer.price, place: placeOf(offer.price) })),
    ...rivals
      .filter((rival) => rival.counted)
      .map((rival) => ({
        rival,
        price: rival.price,
        place: counts(rival) ? placeOf(rival.price) : null,
      })),
  ];
  const unpriced = rivals
    .filter((rival) => !rival.counted)
    .map((rival) => ({ rival, price: rival.price, place: null }));
  return [...priced.sort((a, b) => a.price - b.price), ...unpriced];
}
