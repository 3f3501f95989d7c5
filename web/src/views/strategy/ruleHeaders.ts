import { useBoard } from "@/api/live";
import { readRules, type RuleHeader, type RuleToRead } from "@/api/strategy";
import { keepPreviousData, useQuery } from "@tanstack/react-query";

const MOST_KEPT = 400;

const kept = new Map<string, RuleHeader>();

/** The rules' headers in words; only those not seen under this area list are asked for. */
export async function ruleHeaders(rules: RuleToRead[], marketRev: number) {
  const keyOf = ({ sql, stars }: RuleToRead) => `${marketRev}|${stars}|${sql}`;
  const missing = rules.filter((rule) => !kept.has(keyOf(rule)));
  const known = rules.map((rule) => kept.get(keyOf(rule)));
  const answers = missing.length > 0 ? await readRules(missing) : [];

  missing.forEach((rule, index) => answers[index] && kept.set(keyOf(rule), answers[index]));
  const headers = rules.map((rule, index) => known[index] ?? kept.get(keyOf(rule)));
  for (const oldest of [...kept.keys()].slice(0, -MOST_KEPT)) kept.delete(oldest);
  return headers;
}

export function useRuleHeaders(rules: RuleToRead[]) {
  const { market_rev } = useBoard();
  return useQuery({
    queryKey: ["rule-headers", market_rev, rules],
    queryFn: () => ruleHeaders(rules, market_rev),
    placeholderData: keepPreviousData,
    gcTime: 0,
  }).data;
}
