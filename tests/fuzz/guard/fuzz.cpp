/*
 * Checks the price guards against a second working-out of the same rules. The entry point draws a
 * house, its switches and one night's prices from the fuzzer's bytes, settles the settings, and
 * gives the same GuardInputs to hold and to expected_of. Price, words and ladder reference must
 * agree. The expected side counts cents in 128 bits, because current and reference prices can lie
 * near the ends of 64 bits. The order of the draws decides what a saved input means, so moving one
 * changes what stored inputs test.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fuzzer/FuzzedDataProvider.h>

#include "config/config.h"
#include "config/settle.h"
#include "engine/rule/guard/guard.h"
#include "engine/rule/price/nights.h"

using namespace belvora;
using engine::rule::guard::Guarded;
using engine::rule::guard::GuardInputs;

namespace {

using Wide = __int128;

constexpr Wide kWholeEuro = 100;

// Drops the cents: 1'999 gives 1'900, and a negative amount gives 0.
Wide euros_down(Wide amount) {
  return amount < 0 ? 0 : amount / kWholeEuro * kWholeEuro;
}

// Adding 99 before the division lifts 1'901 to 2'000 and leaves 1'900 as it is; zero and below
// give 0.
Wide euros_up(Wide amount) {
  return amount <= 0 ? 0 : (amount + kWholeEuro - 1) / kWholeEuro * kWholeEuro;
}

/// Halves away from zero, in exact arithmetic.
Wide percent_of(Wide amount, int percent) {
  const Wide product = amount * percent;
  // Integer division cuts toward zero, so the half takes the product's sign: 95 % of 9'950 is
  // 945'250, plus 50 and divided by 100 gives 9'453.
  const Wide half = product < 0 ? -50 : 50;
  return (product + half) / 100;
}

Cents money(Wide amount) {
  return Cents(static_cast<std::int64_t>(amount));
}

[[noreturn]] void report_mismatch(const char* what, const Guarded& got, Wide expected) {
  std::fprintf(stderr, "%s: got %lld (%s), expected %lld\n", what,
               static_cast<long long>(got.price.value), got.limit.value_or("none").c_str(),
               static_cast<long long>(expected));
  std::abort();
}

/// The guard rules worked out on their own: what `hold` must give.
Guarded expected_of(const GuardInputs& night) {
  const config::HotelConfig& house = night.house;
  const RoomClass room = night.room;

  // The bounds of the class.
  const Wide own_floor = std::clamp<Wide>(house.floor_of(room).value, 1'000, 199'900);
  Wide floor = own_floor;
  Wide ceiling = 200'000;
  if (house.band_enforced) {
    // The floor's cap of 199'900 keeps own_floor + 100 at or below 200'000, since std::clamp needs
    // a low bound that is not above the high one.
    ceiling = std::clamp<Wide>(house.ceiling_of(room).value, own_floor + 100, 200'000);
  } else {
    const Wide cost =
        std::clamp<Wide>(house.room_or_default(room).variable_cost.value, 0, 100'000'000);
    // Without an enforced band the floor may sink to 120 % of the variable cost: with an own floor
    // of 8'000, a cost of 5'000 gives 6'000 and a cost of 9'000 leaves 8'000.
    floor = std::min(own_floor, std::max<Wide>(cost * 12 / 10, 1'000));
  }

  // Floor and ceiling.
  const Wide lowest = std::max(euros_up(floor), kWholeEuro);
  // Rounding goes inward, and max keeps the range from being empty: floor 8'950 and ceiling 9'050
  // both end at 9'000.
  const Wide highest = ceiling > 0 ? std::max(euros_down(ceiling), lowest) : lowest;
  Guarded held{.price = {}};
  Wide price = euros_down(std::max<Wide>(night.wanted.value, 100));
  if (price < lowest) {
    price = lowest;
    held.limit = "Ihr Mindestpreis";
  } else if (price > highest) {
    price = highest;
    held.limit = house.band_enforced ? "Ihr Höchstpreis" : "der höchste schreibbare Preis";
  }

  // The step from the current price.
  const Wide step =
      std::clamp<Wide>(night.switches.step_limit.value_or(night.max_move).value, 0, 100'000'000);
  if (night.switches.step && night.ist && step > 0) {
    const Wide ist = night.ist->value;
    // With a current price of 10'050 and a step of 1'000 the reach is 9'100 to 11'000, before the
    // house's bounds cut it.
    const Wide low = ist - step > 0 ? std::max(euros_up(ist - step), lowest) : lowest;
    const Wide high = ist + step < 1 ? 0 : std::min(euros_down(ist + step), highest);
    // The bounds win over the step: at a current price of 50'000, a step of 1'000 and a highest of
    // 20'000, low is 49'000, high is 20'000, and the price stays.
    if (low <= high && (price < low || price > high)) {
      price = std::clamp(price, low, high);
      held.limit =
          fmt::format("die Schrittgrenze von {} ab Ihrem IST", util::euro_text(money(step)));
    }
  }

  // The ladder.
  Wide band_floor = lowest;
  // Stays at the whole allowed range when the ladder does not apply, because the search for a free
  // price below needs a band either way.
  Wide band_ceiling = highest;
  const auto reference = engine::rule::price::reference_class(house);
  if (night.switches.ladder && reference && *reference != room && night.reference_price) {
    const Wide reference_price = night.reference_price->value;
    const bool is_larger = guests_of_class(room) > guests_of_class(*reference);
    const config::RoomConfig* settings = config::find_room(house.rooms, room);
    const int percent = settings ? settings->ladder_pct : 0;
    // A percentage outside its range, or a room without settings, falls back to 113 or 95.
    const int stage = is_larger ? (percent >= 100 && percent <= 300 ? percent : 113)
                                : (percent >= 50 && percent <= 100 ? percent : 95);
    Wide x = percent_of(reference_price, stage);
    std::optional<std::pair<Wide, Wide>> reach;
    if (is_larger) {
      // At 100 % both classes would cost the same, so at least one euro is kept between them.
      x = std::max(x, reference_price + 100);
      reach = {x < 1 ? 0 : euros_up(x), 100'000'000};
    } else {
      x = std::min(x, reference_price - 100);
      // A reference of 10'050 at 95 % gives 9'548 and so at most 9'500. With a reference under 200
      // less than one euro is left, and the ladder is skipped.
      if (x > 0 && euros_down(x) >= 100) reach = {100, euros_down(x)};
    }
    if (reach) {
      // The ladder yields to the house's bounds: a reach from 11'300 under a highest of 11'000
      // leaves just 11'000.
      band_floor = std::clamp(reach->first, lowest, highest);
      band_ceiling = std::clamp(reach->second, band_floor, highest);
      if (price < band_floor || price > band_ceiling) {
        price = std::clamp(price, band_floor, band_ceiling);
        held.ladder = *night.reference_price;
        held.limit = fmt::format("die Preisleiter (ein {} kostet {} {} % des {}s zu {})",
                                 label_de(room), is_larger ? "mindestens" : "höchstens", stage,
                                 label_de(*reference), util::euro_text(*night.reference_price));
      }
    }
  }

  // No rival's price.
  const auto taken = [&](Wide candidate) {
    return std::ranges::binary_search(night.market_prices, money(candidate));
  };
  if (night.switches.unique && taken(price)) {
    // Looks at most ten euros down, and not below the band.
    const Wide bottom = std::max({band_floor, price - 1'000, kWholeEuro});
    Wide free = price;
    for (Wide lower = price - 100; lower >= bottom; lower -= 100) {
      if (!taken(lower)) {
        free = lower;
        break;
      }
    }
    // While free equals price nothing was found below, and only then does the search go up: with
    // 9'000 and 8'900 taken the result is 8'800. If the band holds no free price, the price stays.
    for (Wide higher = price + 100; free == price && higher <= band_ceiling; higher += 100) {
      if (!taken(higher)) free = higher;
    }
    // The words of an earlier guard stay, even though the price moved again.
    if (free != price && !held.limit) held.limit = "kein Preis eines Mitbewerbers";
    price = free;
  }
  held.price = money(price);
  return held;
}

/// Any amount, but mostly ones near real prices, so that the guards' edges are met.
Cents amount(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0: return Cents(data.ConsumeIntegral<std::int64_t>());
    case 1: return Cents(data.ConsumeIntegralInRange<std::int64_t>(-1'000, 300'000));
    default:
      return Cents(data.ConsumeIntegralInRange<std::int64_t>(0, 3'000) * 100 +
                   data.ConsumeIntegralInRange<std::int64_t>(-1, 1) * 50);
  }
}

// Floor and ceiling are drawn apart, so a floor above the ceiling can occur, and ladder_pct goes
// past both ranges that expected_of accepts.
config::RoomConfig room_of(FuzzedDataProvider& data, RoomClass room_class) {
  return {.room_class = room_class,
          .count = data.ConsumeIntegralInRange<std::int64_t>(0, 3),
          .floor = amount(data),
          .ceiling = amount(data),
          .variable_cost = amount(data),
          .ladder_pct = data.ConsumeIntegralInRange<std::uint16_t>(0, 320)};
}

}  // namespace

// Any settings that settling accepts, any switches, current, reference and rival prices, and any
// wanted price: the guarded price is in whole euros, within what the hotel system accepts and the
// house's bounds, and it is what the guard rules give, with the words of the guard that held it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  config::Config config;
  config::HotelConfig& house = config.hotels.emplace_back();
  house.band_enforced = data.ConsumeBool();
  house.rooms.clear();
  for (const RoomClass room_class : {RoomClass::kSingle, RoomClass::kDouble, RoomClass::kTriple}) {
    if (data.ConsumeBool()) house.rooms.push_back(room_of(data, room_class));
  }
  config.pricing.max_move = Cents(data.ConsumeIntegral<std::int64_t>());
  config::settle_config(config);
  const config::HotelConfig& settled = config.hotels.at(0);

  const config::strategy::Guards switches{
      .ladder = data.ConsumeBool(),
      .unique = data.ConsumeBool(),
      .step = data.ConsumeBool(),
      .step_limit =
          data.ConsumeBool()
              ? std::optional(Cents(data.ConsumeIntegralInRange<std::int64_t>(100, 500'000)))
              : std::nullopt};
  const RoomClass room =
      data.PickValueInArray({RoomClass::kSingle, RoomClass::kDouble, RoomClass::kTriple});
  const std::optional<Cents> ist = data.ConsumeBool() ? std::optional(amount(data)) : std::nullopt;
  const std::optional<Cents> reference =
      data.ConsumeBool() ? std::optional(amount(data)) : std::nullopt;
  const Cents wanted = amount(data);
  std::vector<Cents> rivals;
  // Rivals within 15 euros of the wanted or current price can form unbroken runs that outlast the
  // ten-euro search downward.
  const Cents around = data.ConsumeBool() ? wanted : ist.value_or(wanted);
  while (rivals.size() < 40 && data.remaining_bytes() > 0) {
    rivals.push_back(data.ConsumeBool()
                         ? amount(data)
                         : around + Cents(data.ConsumeIntegralInRange(-15, 15) * 100));
  }
  // The binary search in expected_of relies on this order.
  std::ranges::sort(rivals);
  rivals.erase(std::unique(rivals.begin(), rivals.end()), rivals.end());

  const GuardInputs night{.house = settled,
                          .switches = switches,
                          .max_move = config.pricing.max_move,
                          .room = room,
                          .wanted = wanted,
                          .ist = ist,
                          .reference_price = reference,
                          .market_prices = rivals};
  const Guarded got = engine::rule::guard::hold(night);
  const Guarded expected = expected_of(night);

  // Checked before the comparison, so a price out of bounds on both sides alike is still caught.
  if (got.price.value % 100 != 0 || got.price < 10_eur || got.price > 2'000_eur) {
    report_mismatch("outside what the hotel system accepts", got, expected.price.value);
  }
  if (got.price != expected.price) report_mismatch("price", got, expected.price.value);
  if (got.limit != expected.limit) {
    std::fprintf(stderr, "expected words: %s\n", expected.limit.value_or("none").c_str());
    report_mismatch("words", got, expected.price.value);
  }
  if (got.ladder != expected.ladder) report_mismatch("ladder", got, expected.price.value);
  return 0;
}
