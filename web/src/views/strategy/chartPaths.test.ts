import { expect, test } from "vitest";
import { linePath } from "./chartPaths";

test("a night without a price breaks the line", () => {
  const points = [null, { x: 1, y: 5 }, { x: 2, y: 6 }, null, { x: 4, y: 7 }];
  expect(linePath(points)).toBe("M1.0,5.0L2.0,6.0h0M4.0,7.0h0");
});
