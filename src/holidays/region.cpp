/*
 * Decides whose holidays apply, from a country and the region named in the settings. The region is
 * looked up in a fixed table of states and cantons and must belong to the country; otherwise the
 * result stands for the whole country and says so.
 */
#include "holidays/region.h"

#include <algorithm>

#include "config/config.h"
#include "market/country.h"
#include "util/text.h"

namespace belvora::holidays {
namespace {

// One row of the table of selectable regions.
struct Region {
  /// Begins with its country's code.
  std::string_view code;
  std::string_view name;
};

// Codes must be in capitals, because the search compares them exactly with capitalised input.
// Liechtenstein has no subdivision here, but when chosen it counts as a region like the others.
constexpr Region kRegions[] = {
    {"AT-1", "Burgenland"},
    {"AT-2", "Kärnten"},
    {"AT-3", "Niederösterreich"},
    {"AT-4", "Oberösterreich"},
    {"AT-5", "Salzburg"},
    {"AT-6", "Steiermark"},
    {"AT-7", "Tirol"},
    {"AT-8", "Vorarlberg"},
    {"AT-9", "Wien"},
    {"DE-BW", "Baden-Württemberg"},
    {"DE-BY", "Bayern"},
    {"DE-BE", "Berlin"},
    {"DE-BB", "Brandenburg"},
    {"DE-HB", "Bremen"},
    {"DE-HH", "Hamburg"},
    {"DE-HE", "Hessen"},
    {"DE-MV", "Mecklenburg-Vorpommern"},
    {"DE-NI", "Niedersachsen"},
    {"DE-NW", "Nordrhein-Westfalen"},
    {"DE-RP", "Rheinland-Pfalz"},
    {"DE-SL", "Saarland"},
    {"DE-SN", "Sachsen"},
    {"DE-ST", "Sachsen-Anhalt"},
    {"DE-SH", "Schleswig-Holstein"},
    {"DE-TH", "Thüringen"},
    {"CH-AG", "Aargau"},
    {"CH-AI", "Appenzell Innerrhoden"},
    {"CH-AR", "Appenzell Ausserrhoden"},
    {"CH-BE", "Bern"},
    {"CH-BL", "Basel-Landschaft"},
    {"CH-BS", "Basel-Stadt"},
    {"CH-FR", "Freiburg"},
    {"CH-GE", "Genf"},
    {"CH-GL", "Glarus"},
    {"CH-GR", "Graubünden"},
    {"CH-JU", "Jura"},
    {"CH-LU", "Luzern"},
    {"CH-NE", "Neuenburg"},
    {"CH-NW", "Nidwalden"},
    {"CH-OW", "Obwalden"},
    {"CH-SG", "St. Gallen"},
    {"CH-SH", "Schaffhausen"},
    {"CH-SO", "Solothurn"},
    {"CH-SZ", "Schwyz"},
    {"CH-TG", "Thurgau"},
    {"CH-TI", "Tessin"},
    {"CH-UR", "Uri"},
    {"CH-VD", "Waadt"},
    {"CH-VS", "Wallis"},
    {"CH-ZG", "Zug"},
    {"CH-ZH", "Zürich"},
    {"LI", "Liechtenstein"},
};

}  // namespace

Resolved resolve_region(std::string_view country, std::string_view region) {
  const std::string code = util::ascii_upper(util::trim(region));
  const auto* found = std::ranges::find(kRegions, code, &Region::code);
  // The first two letters must equal `country`, which has to be in lower case: " at-9 " becomes
  // "AT-9" and fits "at", while "DE-BY" with "at" falls through to the whole country.
  if (found != std::end(kRegions) && util::ascii_lower(code.substr(0, 2)) == country) {
    return {.code = code, .name = std::string(found->name), .how = "in den Einstellungen gewählt"};
  }
  // Reached for an empty, unknown or foreign region. A country without a known name gets an empty
  // one.
  return {.code = util::ascii_upper(country),
          .name = std::string(market::country_name(country).value_or("")),
          .how = "Bundesland oder Kanton unbekannt: nur die bundesweiten Feiertage",
          .national_only = true};
}

Resolved resolve_configured_region(const config::Config& config) {
  return resolve_region(config.market.city.country, config.market.region);
}

}  // namespace belvora::holidays
