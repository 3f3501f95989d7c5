/*
 * Gives engine tests a small stored market and the means to run a house in it. The constructor
 * writes hotels and offers first, then the house's own prices and stock. A test takes its settings
 * from the static functions, may add a price set by hand, runs the engine and reads the stored
 * result back as text. The clock stands on the day before the night, and both must stay one day
 * apart.
 */
#pragma once

#include "store/queries/holdings.h"
#include "store/queries/kv.h"
#include "support/log_capture.h"
#include "support/pricing/priced_town.h"

namespace belvora::engine {

/// A market of one night, tomorrow, that is small enough to price on paper. The house "sonne" sells
/// double rooms for 80 €, has 4 of 10 left, and asks 5 € above its market's median.
class SmallTown : public ::testing::Test {
 protected:
  // The condition leaves out nights without a median, where the sum would be NULL.
  static constexpr std::string_view kAboveMedian =
      "-- @name Mitte\nSELECT date, room, median + 5 AS price FROM night WHERE median IS NOT NULL";

  SmallTown() {
    const auto rival = [&](double stars, std::int64_t type = 204) {
      return town.add_hotel({.accommodation_type = type, .stars = stars});
    };
    // Entries in braces are evaluated from left to right, so the first call creates booking:1. The
    // house's booking id relies on that, so new offers belong at the end.
    offers = {{rival(3), 60_eur},  // the own house, booking:1
              {rival(3), 80_eur},
              {rival(3), 90_eur},
              {rival(4), 100_eur},
              {rival(4), 110_eur},
              {rival(5), 200_eur},
              {rival(3, 201), 50_eur},  // an apartment
              {.hotel_id = rival(3), .price = 70_eur, .is_sold_out = true}};
    town.read_night(night, offers);

    const std::vector<model::KeyedPrice> ist{{"sonne", night, RoomClass::kDouble, 80_eur}};
    const std::vector<model::InventoryRow> stock{
        {"sonne", night, RoomClass::kDouble, 4, 10, clock.now()}};
    town.call(store::queries::replace_pms_prices, "sonne", night, night, ist, clock.now());
    town.call(store::queries::write_inventory, stock);
  }

  static config::HotelConfig sonne(std::string_view rule = kAboveMedian) {
    config::HotelConfig house = test::house_with_rule("sonne", rule);
    // Ties the house to the first hotel of the constructor, which makes that listing its own and
    // not a rival.
    house.booking_id = "1";
    house.rooms = {config::RoomConfig::with_count(RoomClass::kDouble, 10)};
    return house;
  }
  static config::Config only_sonne(std::string_view rule = kAboveMedian) {
    return test::settings_with({sonne(rule)}, 7);
  }

  void set_hand_price(Cents price) const {
    // The price is written in cents. Doubled braces are how fmt prints a single one.
    town.call(store::queries::kv_set, store::queries::kManualPricesKey,
              fmt::format(R"([{{"id":"a","house":"sonne","date":"{}","room":"dz","price":{},)"
                          R"("set_at":"{}"}}])",
                          night, price.value, std::string(80, '0')));
  }

  /// `columns` of every row of `rest`, joined by blanks.
  [[nodiscard]] std::vector<std::string> rows(std::string_view columns,
                                              std::string_view rest) const {
    // For "a,b" the query selects coalesce(a, '-') || ' ' || coalesce(b, '-'). Without coalesce a
    // single NULL would turn the whole row into NULL. The list is split at each comma, so a column
    // must not contain one.
    std::vector<std::string> texts;
    for (const auto column : util::split(columns, ',')) {
      texts.push_back(fmt::format("coalesce({}, '-')", column));
    }
    return town.texts(fmt::format("SELECT {} FROM {}", util::join(texts, " || ' ' || "), rest));
  }

  test::LogCapture log;
  // The town is built from the clock and therefore has to be declared after it.
  test::ManualClock clock{"2026-03-02T09:00:00Z"};
  test::PricedTown town{clock};
  Date night = "2026-03-03"_date;
  std::vector<test::Offer> offers;
};

}  // namespace belvora::engine
