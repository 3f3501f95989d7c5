/*
 * Checks which recommendations are listed as open opportunities, in what order, and how one is
 * worded.
 */
#include "views/opportunities.h"

#include "support/testing.h"

namespace belvora::views {
namespace {

using model::PriceAction;
using model::Recommendation;
using model::Severity;

const Date kToday = "2026-03-02"_date;

Recommendation lowering(int lead, Severity severity, Cents worth, double confidence = 0.625) {
  return {.stay_date = kToday + lead,
          .action = PriceAction::kLower,
          .delta = -1250_ct,
          .confidence = confidence,
          .severity = severity,
          .revenue_opportunity = worth};
}

TEST(Opportunities, OpenOnesComeBySeverityWorthAndNight) {
  // Lead 2 is worth nothing and lead 3 is below the 0.45 confidence, so four remain. Red precedes
  // amber, 20 euros precedes 10, and the equal pair goes by the earlier night. The amber one falls
  // past the limit of 3 and is counted in more.
  const std::vector nights = {
      lowering(1, Severity::kAmber, 90_eur), lowering(5, Severity::kRed, 10_eur),
      lowering(4, Severity::kRed, 10_eur),   lowering(6, Severity::kRed, 20_eur),
      lowering(2, Severity::kRed, 0_eur),    lowering(3, Severity::kRed, 99_eur, 0.4)};
  const auto list = top_opportunities(
      nights, [](const auto& night) { return is_open_opportunity(night, 0.45); }, 3, kToday);

  std::vector<std::int64_t> leads;
  for (const auto& row : list.rows) leads.push_back(row.lead_days);
  EXPECT_THAT(leads, testing::ElementsAre(6, 4, 5));
  EXPECT_EQ(list.more, 1U);
}

TEST(Opportunities, TheLabelSumsANightUp) {
  // The change of -1250 cents is shown without its sign, and 0.625 rounds up to 63%.
  EXPECT_EQ(opportunity_row(lowering(1, Severity::kRed, 5_ct), kToday).label,
            "2026-03-03 · DOUBLE · LOWER €\u200912.50 · 63% · +€\u20090.05");
  // With no change and no worth both parts are left out, and a confidence above 1 shows as 100%.
  EXPECT_EQ(opportunity_row({.stay_date = kToday, .confidence = 1.7}, kToday).label,
            "2026-03-02 · DOUBLE · KEEP · 100%");
}

}  // namespace
}  // namespace belvora::views
