import { DATA } from "@/api/queryClient";
import { previewRule } from "@/api/strategy";
import { keepPreviousData, useQuery } from "@tanstack/react-query";

const CLOCK_PACE_MS = 1_000;

/**
 * What `sql` would make of the house's prices. The text is part of the query's key, so a late
 * answer to an older text is never shown.
 */
export function usePreview(house: string, sql: string, enabled: boolean) {
  return useQuery({
    queryKey: [DATA, "rule-preview", house, sql],
    queryFn: () => previewRule(house, sql),
    enabled,
    placeholderData: keepPreviousData,
    refetchInterval: (query) => (query.state.data?.clock ? CLOCK_PACE_MS : false),
    gcTime: 0,
  });
}
