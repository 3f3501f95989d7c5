/*
 * Turns the parts of a rule's header into German phrases. The describe functions build a list of
 * labels from plain values and join it; places, stars and kinds that are empty get a phrase that
 * means no limit. Nothing here keeps state or looks at a header's errors, so whoever calls decides
 * beforehand what stands in for a part that the header leaves out.
 */
#include "config/strategy/describe.h"

#include <algorithm>
#include <cmath>

#include "util/text.h"

namespace belvora::config::strategy {
namespace {

/// "a, b" and then `last_separator` before the last of at least one item.
std::string enumerate(std::span<const std::string> items, std::string_view last_separator) {
  // An empty list would make `items.size() - 1` wrap around, so the callers rule that out first.
  // One item stands alone, without a separator.
  if (items.size() == 1) return items.front();
  return util::join(items.first(items.size() - 1), ", ")
      .append(last_separator)
      .append(items.back());
}

std::string describe_areas(std::span<const std::uint32_t> ids,
                           std::span<const model::TownArea> town_areas) {
  // Up to three areas are all named. From four on, two are named and the rest counted, so the
  // count is at least 2: five ids give "A, B & 3 weitere".
  const std::size_t named = ids.size() <= 3 ? ids.size() : 2;
  std::vector<std::string> labels;
  for (const std::uint32_t id : ids.first(named)) labels.push_back(area_label(id, town_areas));
  if (named < ids.size()) labels.push_back(fmt::format("{} weitere", ids.size() - named));
  return enumerate(labels, " & ");
}

std::string_view kind_plural(std::int64_t code) {
  switch (code) {
    case 201: return "Apartments";
    case 203: return "Hostels";
    case 204: return "Hotels";
    case 205: return "Motels";
    case 208: return "Pensionen";
    case 216: return "B&Bs";
    case 219: return "Gasthöfe";
    default: return "sonstige Häuser";
  }
}

}  // namespace

std::string area_label(std::uint32_t id, std::span<const model::TownArea> town_areas) {
  const auto area = std::ranges::find(town_areas, id, &model::TownArea::id);
  if (area == town_areas.end()) return fmt::format("Lage {}", id);
  return util::has_text(area->name_de) ? area->name_de : area->name;
}

std::string describe_place(std::span<const std::uint32_t> area_ids, std::uint32_t radius_m,
                           const City& city, std::span<const model::TownArea> town_areas) {
  std::vector<std::string> parts;
  if (!area_ids.empty()) parts.push_back(describe_areas(area_ids, town_areas));
  if (radius_m > 0)
    parts.push_back(fmt::format("Umkreis {} km", format_decimal_de(radius_m / 1000.0)));
  return parts.empty() ? city.whole_town_label() : util::join(parts, " oder ");
}

std::string describe_place(const model::PropertySetup& setup, const market::Town& town) {
  return describe_place(setup.areas, setup.radius_m, town.current_city(), town.town_areas());
}

std::string describe_stars(std::span<const std::uint8_t> classes, bool unrated) {
  std::vector<std::string> labels;
  for (const std::uint8_t stars : classes) labels.push_back(fmt::format("{}★", stars));
  // An empty list stands for every class, as it does in the header, so it needs words of its own.
  if (labels.empty()) labels.emplace_back("jede Sterneklasse");
  return util::join(labels, ", ") + (unrated ? " und ohne Sterne" : "");
}

std::string describe_kinds(std::span<const std::int64_t> kinds) {
  std::vector<std::string> labels;
  for (const std::int64_t code : kinds) labels.emplace_back(kind_plural(code));
  return labels.empty() ? "jede Hausart" : enumerate(labels, " und ");
}

std::string describe_guards(const RuleHeader& header) {
  std::vector<std::string_view> words{"Mindest- und Höchstpreis"};
  if (header.guards.step) words.emplace_back("Schrittgrenze");
  if (header.guards.ladder) words.emplace_back("Preisleiter");
  if (header.guards.unique) words.emplace_back("kein gleicher Preis");
  return util::join(words, " · ");
}

std::string format_decimal_de(double number) {
  // A whole number loses its decimal: 2000 m arrives as 2.0 and gives "2", while 1500 m gives
  // "1,5". The tolerance lets a number with a tiny rounding error still count as whole.
  const bool is_whole = std::abs(number - std::round(number)) < 1e-9;
  return util::replace_all(fmt::format("{:.{}f}", number, is_whole ? 0 : 1), ".", ",");
}

}  // namespace belvora::config::strategy
