/*
 * Explains many rule headers in one answer. `read_rules` parses the body, `view_of` parses each
 * rule's header and adds the German words, and the views go back as one JSON text in the order of
 * the request. Only an unreadable body or too many rules make the request fail here; a header with
 * faults still gets its view, which carries the errors.
 */
#include "config/strategy/read_rules.h"

#include "config/strategy/describe.h"
#include "config/strategy/header.h"
#include "json/codec.h"
#include "market/stars.h"

namespace belvora::config::strategy {
namespace {

constexpr std::size_t kMaxRules = 200;

struct RuleToRead {
  std::string sql;
  /// The house's own, for a header that names no star classes.
  std::optional<double> stars;

  static constexpr auto fields() {
    return json::record("RuleToRead", json::required("sql", &RuleToRead::sql),
                        json::field("stars", &RuleToRead::stars));
  }
};

struct RulesToRead {
  std::vector<RuleToRead> rules;

  static constexpr auto fields() {
    return json::record("RulesToRead", json::required("rules", &RulesToRead::rules));
  }
};

struct HeaderView : RuleHeader {
  // `view_of` fills this type as an aggregate: first the `RuleHeader` base, then these three texts
  // in the order declared. All three are strings, so a changed order would still compile and mix
  // them up.
  std::string place;
  std::string stars_de;
  std::string kinds_de;

  [[nodiscard]] std::optional<double> radius_km() const {
    return radius_m.transform([](std::uint32_t metres) { return metres / 1000.0; });
  }

  static constexpr auto fields() {
    using json::computed, json::field;
    using V = HeaderView;
    return json::record("HeaderView", field("name", &V::name),
                        field("description", &V::description), field("stars", &V::stars),
                        field("unrated", &V::unrated), field("areas", &V::areas),
                        computed("radius_km", &V::radius_km), field("kinds", &V::kinds),
                        field("guards", &V::guards), field("errors", &V::errors),
                        field("place", &V::place), field("stars_de", &V::stars_de),
                        field("kinds_de", &V::kinds_de), computed("guards_de", &describe_guards));
  }
};

HeaderView view_of(const RuleToRead& rule, const MarketConfig& settings,
                   std::span<const model::TownArea> areas) {
  // The words include defaults, while the copied fields hold only what the header says. Without
  // @stars the words come from the band around the house's own stars, without @unrated they
  // include houses without stars, and without @kinds they name the settings' property types.
  const RuleHeader header = parse_header(rule.sql, areas);
  return {header,
          describe_place(header.areas.value_or(std::vector<std::uint32_t>()),
                         header.radius_m.value_or(0), settings.city, areas),
          describe_stars(header.stars.value_or(market::star_band(rule.stars)),
                         header.unrated.value_or(true)),
          describe_kinds(header.kinds.value_or(settings.property_types))};
}

}  // namespace

Result<std::string> read_rules(std::string_view body, const MarketConfig& market,
                               const market::Town& town) {
  const auto request = json::from_text<RulesToRead>(body);
  if (!request) return fail("not a list of rules: {}", request.error().chain());
  if (request->rules.size() > kMaxRules) return fail("at most {} rules at once", kMaxRules);
  const auto areas = town.town_areas();
  std::vector<HeaderView> views;
  for (const RuleToRead& rule : request->rules) views.push_back(view_of(rule, market, areas));
  return json::to_text(views);
}

}  // namespace belvora::config::strategy
