export interface Point {
  x: number;
  y: number;
}

/** The unbroken stretches of a series: a night without a value is a gap, never a slope. */
function runs<T>(values: (T | null)[]): T[][] {
  const found: T[][] = [[]];
  for (const value of values) {
    if (value === null) found.push([]);
    else found.at(-1)?.push(value);
  }
  return found.filter((run) => run.length > 0);
}

const through = (points: Point[]) =>
  `M${points.map(({ x, y }) => `${x.toFixed(1)},${y.toFixed(1)}`).join("L")}`;

/** Each stretch ends with a step of no length, so that a lone night shows as a dot. */
export function linePath(points: (Point | null)[]): string {
  return runs(points)
    .map((run) => `${through(run)}h0`)
    .join("");
}

export function bandPath(edges: ({ low: Point; high: Point } | null)[]): string {
  return runs(edges)
    .map(
      (run) =>
        `${through([...run.map(({ high }) => high), ...run.map(({ low }) => low).reverse()])}Z`,
    )
    .join("");
}
