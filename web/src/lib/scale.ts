export interface Scale {
  /** Round values that cover the data, ascending. */
  ticks: number[];
  /** Where a value lies between the first tick (0) and the last (1); beyond them, at the edge. */
  at(value: number): number;
}

/** An axis over at least one amount in cents, with about `count` steps of whole euros. */
export function priceScale(values: number[], count: number): Scale {
  const low = Math.min(...values);
  const high = Math.max(...values);
  const rough = Math.max(100, (high - low) / Math.max(1, count));
  const magnitude = 10 ** Math.floor(Math.log10(rough));
  const step = magnitude * ([1, 2, 5].find((factor) => factor * magnitude >= rough) ?? 10);
  const first = Math.ceil(low / step - 1) * step;
  const steps = Math.floor(high / step + 1) - first / step;
  return {
    ticks: Array.from({ length: steps + 1 }, (_, index) => first + index * step),
    at: (value) => Math.max(0, Math.min(1, (value - first) / (steps * step))),
  };
}

/** Interpolates between the neighbours of an ascending list, as the program's own figures do. */
export function quantile(ascending: number[], share: number): number | undefined {
  const position = (ascending.length - 1) * share;
  const below = ascending[Math.floor(position)];
  const above = ascending[Math.ceil(position)];
  if (below === undefined || above === undefined) return undefined;
  return Math.round(below + (above - below) * (position % 1));
}
