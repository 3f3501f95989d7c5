/*
 * Parses the bytes as a rule's header against a town with a single area, then checks the radius,
 * step limit, stars, areas and title in one condition.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "config/strategy/header.h"
#include "util/text.h"

using namespace belvora;

// Any bytes give a header whose values are in range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<model::TownArea> kAreas{{.id = 107, .number = 7, .name = "Währing"}};
  const auto header =
      config::strategy::parse_header({reinterpret_cast<const char*>(data), size}, kAreas);

  // An absent value is replaced by the lowest allowed one and so passes; only values that the
  // header gives are tested.
  const std::uint32_t radius = header.radius_m.value_or(50);
  const Cents step = header.guards.step_limit.value_or(1_eur);
  const auto is_class = [](std::uint8_t stars) { return stars >= 1 && stars <= 5; };
  const bool is_sound = radius >= 50 && radius <= 50'000 && step >= 1_eur && step <= 5'000_eur &&
                        (!header.stars || std::ranges::all_of(*header.stars, is_class)) &&
                        (!header.areas || *header.areas == std::vector<std::uint32_t>{107}) &&
                        util::has_text(header.title()) && util::char_count(header.title()) <= 80;
  if (!is_sound) std::abort();
  return 0;
}
