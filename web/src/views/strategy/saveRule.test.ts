import { queryClient } from "@/api/queryClient";
import { configQuery, type Config } from "@/api/settings";
import { fakeApi } from "@/testing/fakeApi";
import { expect, test } from "vitest";
import { saveRule } from "./saveRule";

const hotel = (id: string, sql: string) => ({ id, strategy: { sql } });
const CURRENT = { hotels: [hotel("a", "alt"), hotel("neu", "fremd")], shared: { seq: 8 } };

const program = () =>
  fakeApi({ "GET /api/config": () => CURRENT, "POST /api/config": (body) => body });

test("a rule goes into the settings of now, so a house added meanwhile survives", async () => {
  queryClient.setQueryData(configQuery.queryKey, { hotels: [hotel("a", "alt")] } as Config);
  const calls = program();
  await saveRule("a", "SELECT 1");
  expect(calls.at(-1)?.body).toEqual({
    ...CURRENT,
    hotels: [hotel("a", "SELECT 1"), hotel("neu", "fremd")],
  });
});

test("a rule that would be cut off, or whose house is gone, is not saved", async () => {
  const calls = program();
  await expect(saveRule("a", "x".repeat(20_001))).rejects.toThrow("20.000");
  await expect(saveRule("weg", "SELECT 1")).rejects.toThrow("nicht mehr");
  expect(calls.filter(({ route }) => route.startsWith("POST"))).toEqual([]);
});
