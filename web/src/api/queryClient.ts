import { QueryClient } from "@tanstack/react-query";

/**
 * The first member of a query key says what makes the answer stale. The board loop invalidates
 * `DATA` after every change of the program's data and `SETTINGS` after every change of the shared
 * settings; nothing goes stale by age.
 */
export const DATA = "data";
export const SETTINGS = "settings";

export const queryClient = new QueryClient({
  defaultOptions: {
    // The program is on this computer, so it answers whether or not the network is up.
    queries: { networkMode: "always", staleTime: Infinity, retry: false },
    mutations: { networkMode: "always" },
  },
});
