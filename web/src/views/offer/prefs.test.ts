import { offerPrefsQuery } from "@/api/offer";
import { queryClient } from "@/api/queryClient";
import { expect, test, vi } from "vitest";
import { readPrefs } from "./prefs";
import { changePrefs, unsavedPrefs } from "./prefsSaver";

test("preferences of any shape are read, and foreign members are kept", () => {
  const stored = {
    later: 1,
    words: 7,
    houses: {
      a: {
        variables: "x",
        extras: [null, { label: "Hund", kind: "toString", amount: 900, on: true }],
      },
    },
  };
  expect(readPrefs(stored)).toEqual({
    later: 1,
    words: {},
    houses: {
      a: {
        variables: [],
        extras: [
          { label: "", kind: "roomNight", amount: 0, on: false },
          { label: "Hund", kind: "roomNight", amount: 900, on: true },
        ],
      },
    },
  });
});

test("changes are sent once they rest, and a refused one is sent again when the page is left", async () => {
  vi.useFakeTimers();
  const fetch = vi
    .fn()
    .mockResolvedValueOnce(new Response("", { status: 500 }))
    .mockResolvedValue(new Response("{}"));
  vi.stubGlobal("fetch", fetch);
  const last = readPrefs({ words: { fr: { range: "b" } } });

  changePrefs(readPrefs({}));
  await vi.advanceTimersByTimeAsync(499);
  changePrefs(last);
  await vi.advanceTimersByTimeAsync(499);
  expect(fetch).not.toHaveBeenCalled();
  await vi.advanceTimersByTimeAsync(1);
  expect(fetch).toHaveBeenCalledOnce();
  expect(unsavedPrefs.get()).toBe(last);

  vi.useRealTimers();
  dispatchEvent(new Event("pagehide"));
  expect(fetch.mock.lastCall?.[1]).toMatchObject({ keepalive: true, body: JSON.stringify(last) });
  await expect.poll(unsavedPrefs.get, { timeout: 30_000 }).toBeNull();
  expect(queryClient.getQueryData(offerPrefsQuery.queryKey)).toEqual(last);
});
