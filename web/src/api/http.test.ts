import { expect, test, vi } from "vitest";
import { deleteJson, getJson, getText, postJson } from "./http";

test("a request carries its query and the page's token, encoded", async () => {
  history.replaceState(null, "", "/dashboard?t=a%26b");
  const fetch = vi.fn(async (_address: string) => Response.json({}));
  vi.stubGlobal("fetch", fetch);
  await getJson("/api/x", { hotel: "a b", absent: undefined, zero: 0 });
  expect(fetch.mock.calls[0]?.[0]).toBe("/api/x?hotel=a%20b&zero=0&t=a%26b");
});

test.each([
  { call: getJson, body: '{"error":"kaputt"}', text: "HTTP 500" },
  { call: getText, body: '{"error":"kaputt"}', text: "kaputt" },
  { call: getText, body: "plain", text: "HTTP 500" },
  { call: postJson, body: '{"error":"kaputt"}', text: "kaputt" },
  { call: postJson, body: ` ${"x".repeat(400)} `, text: "x".repeat(300) },
  { call: deleteJson, body: " \n", text: "HTTP 500" },
])("$call.name answered with $body fails with $text", async ({ call, body, text }) => {
  vi.stubGlobal("fetch", async () => new Response(body, { status: 500 }));
  await expect(call("/api/x")).rejects.toThrow(new Error(text));
});
