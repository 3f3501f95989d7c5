#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "site/answers.h"
#include "util/cents.h"

using namespace belvora;

namespace {

const Date kNight = *Date::from_ymd(2027, 3, 1);
const site::Destination kDestination{"-1995499", "EUR"};
const std::array<site::Search, 2> kSearches{site::Search{.night = kNight, .guests = 2},
                                            site::Search{.night = kNight + 1, .guests = 1}};

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

// Any answer of the page script gives a batch or an error, and never more reads than were asked
// for. What the screening keeps is what the search asked for, at a price that can be true; a read
// that failed holds no observations. The list of areas gives areas of the destination or an error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto batch = site::parse_batch(text, kSearches, kDestination)) {
    check(batch->reads.size() <= kSearches.size());
    for (std::size_t i = 0; i < batch->reads.size(); ++i) {
      const auto& read = batch->reads[i];
      if (read.error) check(read.observations.empty());
      for (const auto& seen : read.observations) {
        check(seen.stay_date == kSearches[i].night && seen.occupancy == kSearches[i].guests);
        check(seen.currency == kDestination.currency && !seen.source_hotel_id.empty());
        check(seen.price_total >= 0_ct && seen.price_total <= 100'000_eur);
        check(seen.is_sold_out || seen.price_total > 0_ct);
      }
    }
  }
  if (const auto areas = site::parse_areas(text, kDestination)) {
    for (const auto& area : *areas) check(area.city == kDestination.id);
  }
  return 0;
}
