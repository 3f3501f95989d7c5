/*
 * Turns plain members that a test can change into the inputs of a pricing rule, and runs the rule
 * on them. `price` takes the inputs through the building of the situation, the rule and the guard,
 * while `query` stops after the rule and gives its rows as text. Both call `inputs`, which first
 * recomputes the effective configuration, the comparison statistics and the sorted events from the
 * current members. Changes made between two calls therefore count in the second.
 */
#include "support/rule/rule_town.h"

#include <algorithm>
#include <array>

#include "catalogue/classify.h"
#include "engine/rule/exec/runner.h"
#include "engine/rule/price/price.h"
#include "engine/rule/setup.h"
#include "util/quantile.h"
#include "util/text.h"

namespace belvora::test {
namespace {

namespace rule = engine::rule;

class TextRows final : public rule::exec::AnswerReader {
 public:
  std::vector<std::string> lines;

  // Clearing here is what leaves only the last query's rows when a rule has several.
  void begin_query(std::vector<std::string>) override { lines.clear(); }
  Result<> read_row(const sqlite::Row& row) override {
    std::vector<std::string> cells;
    for (int i = 0; i < row.size(); ++i) cells.push_back(text_of(row.cell(i)));
    lines.push_back(util::join(cells, "|"));
    return {};
  }
  void end_query() override {}

 private:
  static std::string text_of(const sqlite::Cell& cell) {
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) return std::to_string(*whole);
    if (const auto* real = std::get_if<double>(&cell)) return util::float_text(*real);
    if (const auto* blob = std::get_if<sqlite::Blob>(&cell)) return std::string(blob->bytes);
    // Text and NULL remain at this point. The codec has no value for NULL, so the word stands in
    // for it.
    return std::string(sqlite::Codec<std::string_view>::read(cell).value_or("NULL"));
  }
};

// Everything follows from `number`, so repeated calls agree. Number 6, for example, is "Stadthof
// 6" with key "booking:1006" in area 107, has type 204 and 128 reviews, belongs to the compset and
// has no stars. Otherwise the stars run 3, 3, 4, 4, 5 as `number % 5` goes from 0 to 4, because
// the division is between integers.
std::shared_ptr<const model::Hotel> invented_hotel(int number) {
  constexpr std::array<std::int64_t, 6> kTypes{204, 204, 208, 204, 216, 201};
  const auto place = static_cast<std::size_t>(number);
  return std::make_shared<model::Hotel>(model::Hotel{
      .key = fmt::format("booking:{}", 1'000 + number),
      .name = fmt::format("{} {}", number % 3 == 0 ? "Stadthof" : "Hotel Beispiel", number),
      .area = 107 + number % 2,
      .accommodation_type = kTypes[place % kTypes.size()],
      .lat = RuleTown::kCenter.lat + 0.001 * (number % 30),
      .lon = RuleTown::kCenter.lon,
      .stars = number % 7 == 6 ? std::nullopt : std::optional<double>(3 + number % 5 / 2),
      .review_score = 7 + 0.1 * (number % 25),
      .review_count = 50 + 13 * number,
      .is_compset = number < 8,
  });
}

}  // namespace

RuleTown::RuleTown() {
  settings.hotels = {{.name = "Haus am Ring",
                      .area = 107,
                      .booking_id = "900",
                      .rooms = {config::RoomConfig::with_count(RoomClass::kDouble, 10)}}};
  town.set_areas({{.id = 107, .number = 7, .name = "Neubau", .name_de = "07. Neubau"},
                  {.id = 108, .number = 8, .name = "Josefstadt", .name_de = "08. Josefstadt"}});
  town.set_coordinates(std::array{model::HotelCoordinates{"booking:900", kCenter}});
}

// The default key and name count the offers already present, so they are set before the new one is
// appended. Missing stars become 3, which means that leaving them out does not make an unrated
// rival.
model::MarketRow& RuleTown::add_rival(Cents price, model::Hotel hotel) {
  if (hotel.key.empty()) hotel.key = fmt::format("booking:{}", offers.size() + 1);
  if (hotel.name.empty()) hotel.name = fmt::format("Haus {}", offers.size() + 1);
  hotel.area = hotel.area.value_or(107);
  hotel.accommodation_type = hotel.accommodation_type.value_or(204);
  hotel.stars = hotel.stars.value_or(3);
  model::MarketRow& offer = offers.emplace_back();
  offer.stay_date = today;
  offer.price = price;
  offer.hotel = std::make_shared<model::Hotel>(std::move(hotel));
  return offer;
}

// Replaces the nights, reads and calendar, but adds to the offers, demand, houses, pace and
// digests that are already there.
void RuleTown::populate(int rivals, int night_count) {
  house().rooms = config::HotelConfig().rooms;
  for (config::RoomConfig& room : house().rooms) room.standard = room.ceiling + 20_eur;
  house().units = {{.id = "apartment"}};
  settings.hotels.push_back({.name = "Haus am Park", .area = 108, .booking_id = "901"});
  houses.push_back({.key = "booking:901"});

  // Each hotel is built once and shared by its offers on all nights.
  std::vector<std::shared_ptr<const model::Hotel>> hotels;
  for (int number = 0; number < rivals; ++number) hotels.push_back(invented_hotel(number));
  nights = util::horizon_dates(today, static_cast<std::uint16_t>(night_count));
  reads.clear();
  for (const Date night : nights) {
    const std::int64_t lead = night - today;
    for (int number = 0; const auto& hotel : hotels) {
      model::MarketRow& offer = offers.emplace_back();
      offer.stay_date = night;
      // 37 and 90 have no common factor, so up to 90 rivals have different prices on one night,
      // between 80 and 169 euros. The first rival costs 117 euros tonight: 80 + 37.
      offer.price = 80_eur + 1_eur * ((++number * 37 + lead * 3) % 90);
      // `number` has already been raised above, so the 17th rival is sold out tonight and the 16th
      // tomorrow.
      offer.is_sold_out = (number + lead) % 17 == 0;
      offer.hotel = hotel;
    }
    reads.push_back({.stay_date = night, .complete = true});
    // Pressure rises through the week, from 0.3 on Monday to 0.9 on Sunday.
    demand.push_back({.stay_date = night, .pressure = 0.2 + 0.1 * night.iso_weekday()});
  }
  calendar = {{today + 2, "Frühlingsmesse", "event", 1.3, "builtin"},
              {today + 3, "Stadtfeiertag", "holiday", 1.1, "online"},
              {today + 5, "Semesterferien", "school", 1.05, "school"}};
  // Comes last because it walks the nights and houses filled above.
  add_history();
}

void RuleTown::add_history() {
  for (const Date night : nights) {
    for (const RoomClass room : config::kPricedClasses) {
      // A class for two guests costs 110 euros.
      const Cents price = 70_eur + 20_eur * guests_of_class(room);
      const std::int64_t available = (night - today) % 6;
      for (rule::OwnHouse& own : houses) {
        own.prices[{night, room}] = own.last_prices[{night, room}] = price;
        own.stock[{night, room}] = {.available = available, .total = 6};
      }
      pace.push_back({night, room, 30, 30, 6, 6});
      // Each night gets three digests: as read yesterday, as read a week ago, and that of the
      // night 364 days earlier, which is 52 whole weeks and so the same weekday.
      for (const auto& [read_date, stay_date] :
           {std::pair(today - 1, night), {today - 7, night}, {night - 364, night - 364}}) {
        // One more than the current stock, so it runs from 1 to 6 and does not exceed the total.
        digests.push_back({houses.front().key, read_date, stay_date, room, price, price,
                           available + 1, 6, 120_eur, 85_eur, 20, 100_eur, 140_eur, 0.05});
      }
    }
  }
}

// Reads `config_`, so `inputs` must have set it for the current rule. A night without comparable
// offers still gets its entries, with a count of 0.
std::vector<model::MarketStat> RuleTown::comparison_stats(const rule::TownMarket& market) const {
  const auto place = rule::comparison_market(config_, town, market.houses());
  std::vector<model::MarketStat> stats;
  for (const Date night : nights) {
    model::MarketStat stat{.stay_date = night};
    for (const model::MarketRow& offer : market.on(night)) {
      const model::Hotel& hotel = *offer.hotel;
      if (hotel.active && !hotel.is_subject &&
          catalogue::classify_hotel(place, hotel, offer, config_.market).is_comparable()) {
        stat.prices.push_back(offer.price);
      }
    }
    stat.figures = {.n = std::ssize(stat.prices), .median = util::median(stat.prices)};
    // The figures do not depend on the room class, so one night's entry is repeated with only the
    // class changed.
    for (const RoomClass room : config::kPricedClasses) {
      stat.room_class = room;
      stats.push_back(stat);
    }
  }
  return stats;
}

rule::SituationInputs RuleTown::inputs(std::string_view rule) {
  // The order matters: the effective configuration is derived from the house with its new rule,
  // and the statistics from that configuration.
  house().strategy.sql = rule;
  config_ = rule::property_config(settings, house(), town);
  const auto market = std::make_shared<const rule::TownMarket>(offers);
  stats_ = comparison_stats(*market);
  events_ = calendar;
  // Strongest impact first, on a copy, so `calendar` keeps its own order. The sort is not stable:
  // days of equal impact may come in either order.
  std::ranges::sort(events_, std::greater(), &model::CalendarDay::impact);
  return {.config = config_,
          .town = town,
          .today = today,
          .hour = hour,
          .nights = nights,
          .market = market,
          .stats = stats_,
          .demand = demand,
          .houses = houses,
          .pace = pace,
          .digests = digests,
          .calendar = calendar,
          .events = events_,
          .reads = reads,
          .describe = describe,
          .planning = planning,
          .time_limit = time_limit};
}

rule::guard::Priced RuleTown::price(std::string_view rule) {
  using rule::situation::Tables;
  const auto started = std::chrono::steady_clock::now();
  const rule::SituationInputs given = inputs(rule);
  // A rule that cannot run is priced without one and needs no situation, but the guard still
  // applies. With `describe` set, the situation is built in any case.
  if (!describe && !rule::price::is_runnable(given)) {
    return rule::guard::apply(given, rule::price::without_rule(given), started);
  }
  auto situation =
      must(rule::situation::build(given, describe ? Tables::kAll : Tables::kNamedByRule));
  return rule::guard::apply(given, rule::price::run(given, situation, started), started);
}

std::string RuleTown::query(std::string_view rule) {
  auto situation =
      must(rule::situation::build(inputs(rule), rule::situation::Tables::kNamedByRule));
  TextRows rows;
  // Only a failure of the run itself becomes text; one while building the situation goes through
  // `must`.
  const auto ran = rule::exec::run(situation.db, rule, time_limit, rows);
  return ran ? util::join(rows.lines, "\n") : ran.error().message();
}

}  // namespace belvora::test
