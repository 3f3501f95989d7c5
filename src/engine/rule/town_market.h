#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/market_row.h"

namespace belvora::engine::rule {

/// The town's offers over the horizon. The market is read for two guests only, so this one copy
/// serves every room class of every house. It never changes, and any thread may read it.
class TownMarket {
 public:
  /// Keeps the rows of class double. Rows in the order of `rows()` are taken as they are.
  explicit TownMarket(std::vector<model::MarketRow> rows);

  /// By night, and within a night cheapest first.
  [[nodiscard]] std::span<const model::MarketRow> rows() const { return rows_; }
  [[nodiscard]] std::span<const model::MarketRow> on(Date night) const;

  /// The houses behind the rows, each once, so that what depends only on the house is worked out
  /// once and not for every night.
  [[nodiscard]] std::span<const model::Hotel* const> houses() const { return houses_; }
  /// Where the house of `row`, which is one of `rows()`, stands in `houses()`.
  [[nodiscard]] std::size_t house_index(const model::MarketRow& row) const {
    return house_of_row_[static_cast<std::size_t>(&row - rows_.data())];
  }

 private:
  std::vector<model::MarketRow> rows_;
  std::vector<const model::Hotel*> houses_;
  std::vector<std::uint32_t> house_of_row_;
};

}  // namespace belvora::engine::rule
