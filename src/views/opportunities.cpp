/*
 * Turns price recommendations into ranked rows with a one-line label. `top_opportunities` lets the
 * caller's predicate choose, sorts pointers to the chosen ones and builds rows only for those that
 * fit the limit. `is_open_opportunity` is a separate test that the ranking does not apply by
 * itself.
 */
#include "views/opportunities.h"

#include <algorithm>
#include <tuple>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::views {
namespace {

using model::Recommendation;

std::string summary(const Recommendation& night) {
  const auto what =
      fmt::format("{} · {} · {}", night.stay_date,
                  util::ascii_upper(util::word_of(night.room_class)), util::word_of(night.action));
  // Clamped before rounding, so the label stays within 0 and 100: 0.734 reads 73%, and 1.2 reads
  // 100%.
  const auto percent = util::round_to(std::clamp(night.confidence, 0.0, 1.0) * 100);
  // A kept price has no change or gain to show, so the label ends with the confidence.
  if (night.action == model::PriceAction::kKeep) return fmt::format("{} · {}%", what, percent);
  return fmt::format("{} {} · {}% · +{}", what, util::euro_text(abs(night.delta)), percent,
                     util::euro_text(std::max(night.revenue_opportunity, 0_ct)));
}

/// Both point into one list, so their addresses are their given order.
bool comes_first(const Recommendation* a, const Recommendation* b) {
  // Severity and revenue have `a` and `b` swapped, which sorts them descending, while the date
  // ascends. The address comes last because `std::ranges::sort` is not stable.
  return std::tie(b->severity, b->revenue_opportunity, a->stay_date, a) <
         std::tie(a->severity, a->revenue_opportunity, b->stay_date, b);
}

}  // namespace

// `opportunity` passes on the raw value, even a negative one, whereas the label shows at least
// zero. `lead_days` is negative for a night before `today`.
OpportunityRow opportunity_row(const Recommendation& recommendation, Date today) {
  return {.date = recommendation.stay_date,
          .lead_days = recommendation.stay_date - today,
          .room_class = recommendation.room_class,
          .action = recommendation.action,
          .delta = recommendation.delta,
          .target = recommendation.target_price,
          .current = recommendation.current_price,
          .confidence = recommendation.confidence,
          .severity = recommendation.severity,
          .opportunity = recommendation.revenue_opportunity,
          .reasons = recommendation.reasons,
          .label = summary(recommendation)};
}

bool is_open_opportunity(const Recommendation& recommendation, double min_confidence) {
  return recommendation.action != model::PriceAction::kKeep &&
         recommendation.revenue_opportunity > 0_ct && recommendation.confidence >= min_confidence;
}

Opportunities top_opportunities(std::span<const Recommendation> recommendations,
                                const std::function<bool(const Recommendation&)>& wanted,
                                std::size_t limit, Date today) {
  std::vector<const Recommendation*> open;
  for (const auto& recommendation : recommendations) {
    if (wanted(recommendation)) open.push_back(&recommendation);
  }
  std::ranges::sort(open, comes_first);

  const std::size_t shown = std::min(limit, open.size());
  // With 12 wanted and a limit of 5, `more` is 7; with 3 wanted it is 0.
  Opportunities list{.more = open.size() - shown};
  for (const auto* recommendation : std::span(open).first(shown)) {
    list.rows.push_back(opportunity_row(*recommendation, today));
  }
  return list;
}

}  // namespace belvora::views
