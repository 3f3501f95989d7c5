/*
 * Declares the builder that turns shared database reads into the houses of a board. `read` is the
 * way to get one, and `property_of` is then called for each house without changing the builder. It
 * needs a connection again because review scores and unit stock belong to a single house.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "market/town.h"
#include "model/hand_prices.h"
#include "model/market_view.h"
#include "sqlite/connection.h"
#include "views/board/board.h"
#include "views/calendar.h"

namespace belvora::views::board {

/// Reads once what all houses of a board share, and builds each of them from it.
class Builder {
 public:
  /// `town` outlives it.
  static Result<Builder> read(sqlite::Connection& db, const market::Town& town,
                              const Extent& extent,
                              std::vector<model::Recommendation> recommendations);

  /// Everything but its `strategy`.
  [[nodiscard]] BoardProperty property_of(sqlite::Connection& db,
                                          const config::HotelConfig& house) const;

 private:
  // Private, because the members below are still empty until `read` fills them.
  Builder(const market::Town& town, const Extent& extent) : town_(&town), extent_(extent) {}

  // Inclusive: 7 days from the 1st end on the 7th.
  [[nodiscard]] Date last_night() const { return extent_.today + extent_.days - 1; }
  [[nodiscard]] std::vector<BoardDay> nights_of(const config::HotelConfig& house) const;
  [[nodiscard]] BoardDay night_of(const CalendarRow& row, const config::HotelConfig& house) const;
  void add_units(sqlite::Connection& db, const config::HotelConfig& house,
                 std::vector<BoardDay>& days) const;

  const market::Town* town_;
  Extent extent_;
  model::MarketView view_;
  // This and the members below stay empty when their read fails.
  std::map<Date, UtcTime> last_checks_;
  model::HandPrices hand_prices_;
  std::map<Date, std::vector<CalendarMark>> marks_;
};

}  // namespace belvora::views::board
