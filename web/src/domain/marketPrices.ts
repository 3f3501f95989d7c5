import type { Competitor } from "@/api/market";

/** Whether the price enters the market's figures and the ranking. */
export const counts = (row: Competitor) => row.counted && row.comparable && row.plausible;

/** The prices that count, in the ascending order in which the rows arrive. */
export const countedPrices = (rows: Competitor[]) => rows.filter(counts).map((row) => row.price);
