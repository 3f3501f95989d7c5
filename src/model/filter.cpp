/*
 * Brings filters into one normal form and converts them to and from their ledger text. Since
 * `make_filter` sorts and removes repeats, equal sets of numbers give the same key. An absent list
 * and an empty one stay distinct throughout.
 */
#include "model/filter.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::model {
namespace {

template <typename T>
using Set = std::optional<std::vector<T>>;

template <typename T>
Set<T> tidied(Set<T> set) {
  if (set) {
    // `std::unique` removes only neighbouring repeats, hence the sort first.
    std::ranges::sort(*set);
    set->erase(std::unique(set->begin(), set->end()), set->end());
  }
  return set;
}

template <typename T>
std::string part_text(char letter, const Set<T>& set) {
  return set ? fmt::format("{}{}", letter, fmt::join(*set, "+")) : "*";
}

template <typename T>
bool read_part(std::string_view part, char letter, Set<T>& set) {
  if (part == "*") return true;
  if (!part.starts_with(letter)) return false;
  part.remove_prefix(1);
  set.emplace();
  if (part.empty()) return true;
  for (const auto piece : util::split(part, '+')) {
    const auto number = util::parse_number<std::int64_t>(piece);
    if (!number) return false;
    // A number too large for `T` is skipped, but the list remains: "a4294967296" gives an empty
    // area list, which matches no house, and not "*".
    if (std::in_range<T>(*number)) set->push_back(static_cast<T>(*number));
  }
  return true;
}

}  // namespace

Filter make_filter(Set<std::int64_t> kinds, Set<std::uint32_t> areas) {
  return {tidied(std::move(kinds)), tidied(std::move(areas))};
}

bool filter_is_empty(const Filter& filter) {
  // A house must satisfy both lists, so one empty list is enough.
  return (filter.kinds && filter.kinds->empty()) || (filter.areas && filter.areas->empty());
}

std::string houses_key(const Filter& filter) {
  return part_text('k', filter.kinds) + '|' + part_text('a', filter.areas);
}

std::optional<Filter> filter_from_houses_key(std::string_view text) {
  const auto bar = text.find('|');
  Filter read;
  if (bar == std::string_view::npos || !read_part(text.substr(0, bar), 'k', read.kinds) ||
      !read_part(text.substr(bar + 1), 'a', read.areas)) {
    return std::nullopt;
  }
  // Accepts unordered text too: "k17+3+3|*" gives the kinds 3 and 17, which `houses_key` writes as
  // "k3+17|*".
  return make_filter(std::move(read.kinds), std::move(read.areas));
}

}  // namespace belvora::model
