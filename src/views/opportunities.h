#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "json/fields.h"
#include "model/recommendation.h"

namespace belvora::views {

/// A recommendation as the lists of opportunities show it.
struct OpportunityRow {
  Date date;
  std::int64_t lead_days = 0;
  RoomClass room_class = RoomClass::kDouble;
  model::PriceAction action = model::PriceAction::kKeep;
  Cents delta;
  Cents target;
  std::optional<Cents> current;
  double confidence = 0;
  model::Severity severity = model::Severity::kGreen;
  Cents opportunity;
  std::vector<std::string> reasons;
  /// All of it in one line.
  std::string label;

  static constexpr auto fields() {
    using json::field;
    using R = OpportunityRow;
    return json::record("OpportunityRow", field("date", &R::date),
                        field("lead_days", &R::lead_days), field("class", &R::room_class),
                        field("action", &R::action), field("delta", &R::delta),
                        field("target", &R::target), field("current", &R::current),
                        field("confidence", &R::confidence), field("severity", &R::severity),
                        field("opportunity", &R::opportunity), field("reasons", &R::reasons),
                        field("label", &R::label));
  }
};

OpportunityRow opportunity_row(const model::Recommendation& recommendation, Date today);

/// Whether it moves the price, is worth something and is sure enough.
bool is_open_opportunity(const model::Recommendation& recommendation, double min_confidence);

struct Opportunities {
  std::vector<OpportunityRow> rows;
  /// How many did not fit.
  std::size_t more = 0;
};

/// The first `limit` of the recommendations that are `wanted`: the most severe first, then those
/// worth most, then the earliest. Equal ones keep their order.
Opportunities top_opportunities(std::span<const model::Recommendation> recommendations,
                                const std::function<bool(const model::Recommendation&)>& wanted,
                                std::size_t limit, Date today);

}  // namespace belvora::views
