#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rule/guard/apply.h"
#include "engine/rule/inputs.h"
#include "engine/rule/situation/situation.h"
#include "support/testing.h"

namespace belvora::test {

/// The inputs of one house's pricing, without a store. Change any member, then run a rule.
///
/// It is Monday, 2 March 2026, 10 o'clock in Wien, which has the areas 7 "07. Neubau" (id 107) and
/// 8 "08. Josefstadt" (id 108). The house "Haus am Ring" (booking id 900) has three stars, lies in
/// area 7 and sells ten double rooms. Only tonight is priced, and its market is read whole but
/// empty.
class RuleTown {
 public:
  static constexpr model::Location kCenter{48.2, 16.35};

  RuleTown();

  config::Config settings;
  market::Town town;
  Date today = "2026-03-02"_date;
  int hour = 10;
  std::vector<Date> nights{today};
  std::vector<model::MarketRow> offers;
  std::vector<model::LedgerRead> reads{{.stay_date = today, .complete = true}};
  std::vector<model::DemandSignal> demand;
  /// The first is the house's own.
  std::vector<engine::rule::OwnHouse> houses{{.key = "booking:900"}};
  std::vector<model::PaceRow> pace;
  std::vector<model::DigestRow> digests;
  std::vector<model::CalendarDay> calendar;
  bool planning = false;
  bool describe = false;
  /// Long, so that no test depends on the machine's speed.
  std::chrono::milliseconds time_limit = std::chrono::minutes(2);

  config::HotelConfig& house() { return settings.hotels.front(); }

  /// Adds tonight's offer of another house, and gives it for changing until the next one is added.
  /// What `hotel` leaves open makes it a three-star hotel in area 7, with the key "booking:1" and
  /// up.
  model::MarketRow& add_rival(Cents price, model::Hotel hotel = {});

  /// Fills every table, the same on every call: all three room classes, a unit and a second house,
  /// `rivals` houses of mixed kinds over `night_count` nights, stock, prices, history and calendar.
  void populate(int rivals, int night_count);

  /// Makes `rule` the house's. The inputs hold until the next call.
  engine::rule::SituationInputs inputs(std::string_view rule);

  /// The rule's whole way, as in a pricing pass.
  engine::rule::guard::Priced price(std::string_view rule);

  /// The rows of the last query of a rule, which need not give prices: floats with a point, NULL
  /// as that word, with "|" between cells and a line feed between rows. For a
  /// rule that fails, its sentence.
  std::string query(std::string_view rule);

 private:
  void add_history();
  [[nodiscard]] std::vector<model::MarketStat> comparison_stats(
      const engine::rule::TownMarket& market) const;

  model::EffectiveConfig config_;
  std::vector<model::MarketStat> stats_;
  std::vector<model::CalendarDay> events_;
};

}  // namespace belvora::test
