/*
 * Parses a comma-separated list into directives kept longest target first, and judges events by
 * them. `passes` stops at the first directive that covers the event's target, so the order alone
 * makes the most specific one decide. The constructor leaves at least one directive, which `least`
 * relies on.
 */
#include "logging/filter.h"

#include <algorithm>

namespace belvora::logging {
namespace {

std::optional<Level> parse_level(std::string_view text) {
  constexpr auto kWords = util::words("trace", "debug", "info", "warn", "error", "off");
  const auto* const word = std::ranges::find(kWords, util::ascii_lower(text));
  if (word == kWords.end()) return std::nullopt;
  // The position is the level: "warn" is at 3, which is `kWarn`. Both lists must keep the same
  // order.
  return static_cast<Level>(word - kWords.begin());
}

bool is_target(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return util::is_ascii_alnum(c) || c == '_' || c == ':' || c == '-';
  });
}

std::optional<Filter::Directive> parse_directive(std::string_view text) {
  if (const auto level = parse_level(text)) return Filter::Directive{"", *level};
  const std::size_t equals = text.find('=');
  const std::string_view target = text.substr(0, equals);
  // Without '=', `target` is the whole text: "belvora::store" becomes that target at `kTrace`.
  const auto level = equals == text.npos ? Level::kTrace : parse_level(text.substr(equals + 1));
  if (!level || !is_target(target)) return std::nullopt;
  return Filter::Directive{std::string(target), *level};
}

bool covers(std::string_view module, std::string_view target) {
  // "belvora::store" covers "belvora::store::queries" but not "belvora::stores", because "::" must
  // follow.
  return module.empty() || target == module ||
         (target.starts_with(module) && target.substr(module.size()).starts_with("::"));
}

}  // namespace

Filter::Filter(std::string_view directives) {
  for (const std::string_view piece : util::split(directives, ',')) {
    auto directive = parse_directive(util::trim(piece));
    if (!directive) continue;
    // Ahead of those that are less specific, and of an earlier one for the same target.
    const auto place = std::ranges::find_if(directives_, [&](const Directive& other) {
      // With `<=`, an equal length goes in front, so "a=info,a=debug" gives debug for `a`.
      return other.target.size() <= directive->target.size();
    });
    directives_.insert(place, *std::move(directive));
  }
  if (directives_.empty()) directives_.push_back({"", Level::kInfo});
}

bool Filter::passes(Level level, std::string_view target) const {
  for (const Directive& directive : directives_) {
    if (covers(directive.target, target)) return level >= directive.least;
  }
  return false;
}

Level Filter::least() const {
  // `std::ranges::min` needs a non-empty range.
  return std::ranges::min(directives_, {}, &Directive::least).least;
}

}  // namespace belvora::logging
