/*
 * Works out from a category's name and code how many guests it takes, and turns one to three
 * guests into a room class. Each text is searched for known words first; only a short one is then
 * tried as a code, by its prefix and last by its first digit.
 */
#include "pms/gastrix/room_words.h"

#include <algorithm>
#include <array>

#include "pms/category.h"
#include "util/text.h"

namespace belvora::pms::gastrix {
namespace {

struct Hint {
  std::string_view text;
  int guests;
};

/// The first that fits counts.
constexpr std::array<Hint, 11> kWords{{{"einzel", 1},
                                       {"single", 1},
                                       {"einbett", 1},
                                       {"doppel", 2},
                                       {"double", 2},
                                       {"twin", 2},
                                       {"zweibett", 2},
                                       {"drei", 3},
                                       {"triple", 3},
                                       {"vier", 4},
                                       {"quad", 4}}};
constexpr std::array<Hint, 4> kCodePrefixes{{{"EZ", 1}, {"DZ", 2}, {"DRZ", 3}, {"TR", 3}}};

/// In anything longer, a digit is more likely a room number than a guest count.
constexpr std::size_t kLongestCode = 4;

bool is_twin_only(std::string_view name, std::string_view code) {
  const std::string words = util::lower(name);
  const std::string key = category_key(code);
  const bool twin = words.contains("twin") || words.contains("zweibett") || key.starts_with("TW") ||
                    key.starts_with("ZB");
  // A double in the name outweighs every sign of a twin, also one in the code: "Doppelzimmer" with
  // the code "TWD" is not twin only.
  return twin && !words.contains("doppel") && !words.contains("double");
}

}  // namespace

std::optional<int> guests_of(std::string_view text) {
  const std::string words = util::lower(text);
  // The order of the table decides, not that of the text: "Doppelzimmer zur Einzelnutzung" gives
  // 1, because "einzel" is tried before "doppel".
  for (const auto& [word, guests] : kWords) {
    if (words.contains(word)) return guests;
  }
  const std::string code = category_key(text);
  // The limit holds for the prefixes too: "DZ12" gives 2, but "DZ123" gives none.
  if (code.size() > kLongestCode) return std::nullopt;
  for (const auto& [prefix, guests] : kCodePrefixes) {
    if (code.starts_with(prefix)) return guests;
  }
  const auto digit = std::ranges::find_if(code, util::is_digit);
  // Only the first digit is looked at, so "B3" gives 3 and "B03" gives none.
  if (digit == code.end() || *digit == '0') return std::nullopt;
  return *digit - '0';
}

std::optional<int> category_guests(std::string_view name, std::string_view code) {
  const auto by_name = guests_of(name);
  return by_name ? by_name : guests_of(code);
}

std::optional<RoomClass> room_class_of(std::string_view name, std::string_view code) {
  if (is_twin_only(name, code)) return std::nullopt;
  // An unknown count becomes 0 and, like four guests or more, ends without a class.
  switch (category_guests(name, code).value_or(0)) {
    case 1: return RoomClass::kSingle;
    case 2: return RoomClass::kDouble;
    case 3: return RoomClass::kTriple;
    default: return std::nullopt;
  }
}

}  // namespace belvora::pms::gastrix
