/*
 * Reads the settings that a rule carries in the comment lines at its top. `parse_header` walks
 * those lines, gathers plain ones as the description and hands each "@" line to `read_directive`,
 * which splits key from value, finds the key in `kDirectives` and calls that row's reader. The
 * reader writes into the shared `RuleHeader` or returns an error, which is added to the header
 * while reading goes on. A later directive replaces what an earlier one with the same key has set.
 */
#include "config/strategy/header.h"

#include <algorithm>
#include <array>
#include <functional>

#include "catalogue/kinds.h"
#include "util/numbers.h"
#include "util/result.h"
#include "util/text.h"

namespace belvora::config::strategy {
namespace {

using Areas = std::span<const model::TownArea>;
using Words = std::initializer_list<std::string_view>;

constexpr std::size_t kMaxNameChars = 80;
constexpr std::size_t kMaxDescriptionChars = 400;

bool is_one_of(std::string_view text, Words words) {
  return std::ranges::find(words, text) != words.end();
}

bool means_any(std::string_view lowered) {
  return is_one_of(lowered, {"any", "all", "alle", "*", "jede", "egal"});
}

template <typename T>
std::vector<T> ascending_once(std::vector<T> values) {
  std::ranges::sort(values);
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

/// The trimmed pieces of `text` between commas and the other `separators`; none is empty.
std::vector<std::string> items_of(std::string text, Words separators) {
  // Each separator becomes a comma, so one split serves them all. Words such as " und " are passed
  // with their blanks, so that a name that merely contains those letters stays whole.
  for (const std::string_view separator : separators)
    text = util::replace_all(text, separator, ",");
  std::vector<std::string> items;
  for (const std::string_view piece : util::split(text, ',')) {
    if (util::has_text(piece)) items.emplace_back(util::trim(piece));
  }
  return items;
}

// `mark` must not be empty: every text starts with an empty one, and the loop would never end.
std::string_view strip(std::string_view text, std::string_view mark) {
  while (text.starts_with(mark)) text.remove_prefix(mark.size());
  while (text.ends_with(mark)) text.remove_suffix(mark.size());
  return text;
}

/// A directive's reader changes the header only when it succeeds.
struct Reading {
  // A view into the rule's text, without blanks at either end: `parse_header` trims the line and
  // `take_until` drops what stands between key and value.
  std::string_view value;
  Areas town_areas;
  RuleHeader& header;
};

Result<> read_name(const Reading& reading) {
  const std::string_view name = util::trim(util::take_chars(reading.value, kMaxNameChars));
  if (name.empty()) return fail("ein Name fehlt");
  reading.header.name = name;
  return {};
}

// None means unreadable, while an empty list means every class. In the header, too, an empty list
// differs from none: `view_of` puts the house's own classes only in place of a missing directive.
std::optional<std::vector<std::uint8_t>> parse_stars(const std::string& value) {
  std::vector<std::uint8_t> classes;
  if (means_any(value)) return classes;
  for (const std::string& item : items_of(value, {" ", "+", "/", ";"})) {
    const std::string_view range = strip(strip(item, "★"), "*");
    if (is_one_of(range, {"und", "and"})) continue;
    const auto number = [](std::string_view text) {
      return util::parse_number<std::uint8_t>(util::trim(text)).value_or(0);
    };
    const std::size_t dash = range.find('-');
    const std::uint8_t lowest = number(range.substr(0, dash));
    const std::uint8_t highest = range.contains('-') ? number(range.substr(dash + 1)) : lowest;
    // "3-5" gives 3, 4 and 5, and a single "4" has equal ends. "5-3" fails because its upper end
    // is the lower one, and a text that is no number fails as 0. One bad item refuses the whole
    // directive.
    if (lowest < 1 || highest < lowest || highest > 5) return std::nullopt;
    for (std::uint8_t stars = lowest; stars <= highest; ++stars) classes.push_back(stars);
  }
  if (classes.empty()) return std::nullopt;
  return ascending_once(std::move(classes));
}

Result<> read_stars(const Reading& reading) {
  auto classes = parse_stars(util::ascii_lower(reading.value));
  if (!classes) return fail("erwartet werden Sterneklassen wie „3, 4“, „3-5“ oder „any“");
  reading.header.stars = std::move(classes);
  return {};
}

// The type of `target` is deduced because it serves both the optional `unrated`, where none means
// unsaid, and the plain flags in `guards`.
Result<> read_switch(std::string_view value, auto& target, std::string_view expected) {
  const auto on = parse_switch(value);
  if (!on) return fail("{}", expected);
  target = *on;
  return {};
}

Result<> read_unrated(const Reading& reading) {
  return read_switch(reading.value, reading.header.unrated, "erwartet wird yes oder no");
}

Result<> read_ladder(const Reading& reading) {
  return read_switch(reading.value, reading.header.guards.ladder,
                     "erwartet wird on oder off; die Stufen der Leiter stehen bei den Zimmern "
                     "(Einstellungen → Hotels → Zimmer)");
}

Result<> read_unique(const Reading& reading) {
  return read_switch(reading.value, reading.header.guards.unique, "erwartet wird on oder off");
}

std::string number_range(Areas areas) {
  std::vector<std::uint32_t> numbers;
  for (const model::TownArea& area : areas) numbers.push_back(area.number);
  numbers = area_list(std::move(numbers));
  if (numbers.empty()) return "keine";
  if (numbers.size() == 1) return std::to_string(numbers.front());
  return fmt::format("{} bis {}", numbers.front(), numbers.back());
}

Result<std::uint32_t> area_id(std::string_view item, Areas areas) {
  if (areas.empty()) {
    return fail(
        "Ihre Stadt hat keine Lagen; „{}“ ist keine - verglichen wird in der ganzen Stadt oder im "
        "Umkreis (@radius)",
        item);
  }
  // An item that parses as a number is compared with `number` alone, not with the names, and the
  // result is the area's `id`, which may differ from it. 0 matches nothing, just as `number_range`
  // leaves it out.
  const auto number = util::parse_number<std::uint32_t>(item);
  const std::string name = util::lower(item);
  const auto found = std::ranges::find_if(areas, [&](const model::TownArea& area) {
    if (number) return *number != 0 && area.number == *number;
    return util::lower(util::trim(area.name)) == name ||
           util::lower(util::trim(area.name_de)) == name;
  });
  if (found != areas.end()) return found->id;
  return fail(
      "Ihre Stadt hat keine Lage „{}“: eine Lage heißt mit ihrer Nummer laut Vertrag ({}) oder mit "
      "ihrem ganzen Namen",
      item, number_range(areas));
}

Result<> read_areas(const Reading& reading) {
  const std::string lowered = util::lower(reading.value);
  if (means_any(lowered) || is_one_of(lowered, {"stadt", "town", "ganze stadt"})) {
    // Unlike stars and kinds, "any" is stored as none here, since a missing directive already
    // stands for the whole town. The reset also undoes an earlier @areas line.
    reading.header.areas.reset();
    return {};
  }
  std::vector<std::uint32_t> ids;
  for (const auto& item : items_of(std::string(reading.value), {" und ", " and ", ";", "&"})) {
    // The first unknown area ends the function here, before the header is touched, so a half-read
    // list is never stored.
    ids.push_back(BV_TRY(area_id(item, reading.town_areas)));
  }
  if (ids.empty()) {
    return fail("erwartet werden Lagen wie „07. Neubau, 08. Josefstadt“, „7, 8“ oder „any“");
  }
  reading.header.areas = area_list(std::move(ids));
  return {};
}

Result<> read_radius(const Reading& reading) {
  const std::string lowered = util::replace_all(util::lower(reading.value), ",", ".");
  if (is_one_of(lowered, {"off", "aus", "none", "kein", "keiner", "any", "all", "alle", "0", ""})) {
    reading.header.radius_m.reset();
    return {};
  }
  std::string_view number = lowered;
  // Without a unit the number counts as kilometres: "1,5" and "1,5 km" give 1500 m, "800 m" gives
  // 800 m. "km" ends in "m" as well, so it has to be told apart first.
  const bool in_metres = number.ends_with('m') && !number.ends_with("km");
  if (number.ends_with('m')) number.remove_suffix(in_metres ? 1 : 2);
  const double metres =
      util::parse_number<double>(util::trim(number)).value_or(0) * (in_metres ? 1 : 1'000);
  // An unreadable number has become 0 and fails here too. The negated form also refuses NaN, for
  // which both comparisons are false.
  if (!(metres >= 50 && metres <= 50'000)) {
    return fail("erwartet wird ein Umkreis wie „1,5“, „2 km“ oder „800 m“ (50 m bis 50 km)");
  }
  reading.header.radius_m = util::round_to<std::uint32_t>(metres);
  return {};
}

std::optional<std::int64_t> kind_code(std::string_view word) {
  const auto is = [&](Words words) { return is_one_of(word, words); };
  if (is({"hotels"})) word = "hotel";
  if (is({"pensionen", "gasthaus", "guesthouse", "guest_house", "guest house"})) word = "pension";
  if (is({"bed_and_breakfast"})) word = "bnb";
  if (is({"gasthoefe", "gasthöfe", "inn", "inns"})) word = "gasthof";
  if (is({"motels"})) word = "motel";
  if (is({"apartments", "appartement", "appartements", "ferienwohnung", "wohnung"}))
    word = "apartment";
  if (is({"hostels"})) word = "hostel";
  if (const auto code = catalogue::kind_code(word)) return code;
  const auto code = util::parse_number<std::int64_t>(word);
  // Comparing an empty optional with 0 gives false, so an unreadable text, zero and a negative
  // number all end as none.
  return code > 0 ? code : std::nullopt;
}

Result<> read_kinds(const Reading& reading) {
  constexpr std::string_view kExpected =
      "erwartet werden Hausarten wie „hotel, pension, bnb, gasthof, motel, apartment, hostel“ oder "
      "„any“";
  std::string value = util::lower(reading.value);
  std::vector<std::int64_t> codes;
  if (!means_any(value)) {
    // This must come before the split, which cuts at "&", "+" and " and ": "hotel, b&b" becomes
    // "hotel, bnb", two items instead of three.
    for (const std::string_view with_separator : {"b&b", "b+b", "bed and breakfast"}) {
      value = util::replace_all(value, with_separator, "bnb");
    }
    for (const std::string& item : items_of(value, {" und ", " and ", ";", "&", "+", "/"})) {
      const auto code = kind_code(item);
      if (!code) return fail("die Hausart „{}“ ist nicht bekannt; {}", item, kExpected);
      codes.push_back(*code);
    }
    if (codes.empty()) return fail("{}", kExpected);
  }
  reading.header.kinds = ascending_once(std::move(codes));
  return {};
}

Result<> read_step(const Reading& reading) {
  const std::string value = util::replace_all(util::replace_all(reading.value, "€", " "), ",", ".");
  std::vector<std::string_view> words = util::split_words(value);
  // A switch word and an amount may each be left out: "off", "150 €" and "on 150" can all be read,
  // and an empty value turns the step on without a limit of its own.
  const auto on = words.empty() ? std::nullopt : parse_switch(words.front());
  if (on) words.erase(words.begin());

  std::optional<Cents> limit;
  if (!words.empty()) {
    const double euros = util::parse_number<double>(words.front()).value_or(0);
    if (words.size() > 1 || !(euros >= 1 && euros <= 5'000)) {
      return fail("erwartet wird on, off oder ein Betrag in Euro wie „150“ (1 bis 5.000)");
    }
    limit = Cents::from_euros(euros);
  }
  // Both are set each time, so "@step on" after "@step 150" also drops the limit of 150 €.
  reading.header.guards.step = on.value_or(true);
  reading.header.guards.step_limit = limit;
  return {};
}

struct Directive {
  std::string_view key;
  /// Between blanks.
  std::string_view aliases;
  Result<> (*read)(const Reading&);

  [[nodiscard]] bool is_called(std::string_view name) const {
    return name == key || std::ranges::count(util::split_words(aliases), name) > 0;
  }
};

// Keys and aliases must be lower case, since `read_directive` lowers what it looks up, and belong
// to one row, since the first match wins. The size must equal the number of rows: a spare row
// would have an empty key, which a lone "@" matches, and no function to call.
constexpr std::array<Directive, 9> kDirectives{{
    {"name", "titel", read_name},
    {"stars", "sterne", read_stars},
    {"unrated", "ohne_sterne unbewertet", read_unrated},
    {"areas", "area lagen lage bezirke bezirk districts", read_areas},
    {"radius", "umkreis km", read_radius},
    {"kinds", "kind arten art hausarten hausart types", read_kinds},
    {"ladder", "leiter preisleiter", read_ladder},
    {"unique", "kein_gleicher_preis no_tie", read_unique},
    {"step", "schritt schrittgrenze", read_step},
}};

/// Takes off `text` the characters up to the first that is, or is not, one between key and value.
std::string_view take_until(std::string_view& text, bool separator) {
  const std::string_view whole = text;
  // `text` moves on only after a character has passed the test, so the one that stops the loop
  // stays in it. From "areas: 7, 8" the first call takes "areas" and the second ": ", which leaves
  // "7, 8".
  for (std::string_view rest = text; !rest.empty(); text = rest) {
    const char32_t next = util::pop_char(rest);
    if ((next == ':' || next == '=' || util::is_white_space(next)) == separator) break;
  }
  return whole.substr(0, whole.size() - text.size());
}

void read_directive(std::string_view text, Areas areas, RuleHeader& header) {
  const std::string key = util::ascii_lower(take_until(text, true));
  take_until(text, false);
  const auto directive = std::ranges::find_if(
      kDirectives, [&](const Directive& known) { return known.is_called(key); });
  if (directive == kDirectives.end()) {
    std::vector<std::string> keys;
    for (const Directive& known : kDirectives) keys.push_back(fmt::format("@{}", known.key));
    header.errors.push_back(
        fmt::format("Unbekannte Anweisung „@{}“ in der Kopfzeile der Regel; es gibt {}.", key,
                    util::join(keys, ", ")));
  } else if (const auto read = directive->read({text, areas, header}); !read) {
    header.errors.push_back(
        fmt::format("Die Anweisung „@{} {}“ in der Kopfzeile der Regel ist nicht lesbar: {}.", key,
                    text, read.error().message()));
  }
}

}  // namespace

RuleHeader parse_header(std::string_view rule, std::span<const model::TownArea> areas) {
  RuleHeader header;
  std::vector<std::string_view> description;
  for (std::string_view line : util::split_lines(rule)) {
    line = util::trim(line);
    if (line.empty()) continue;
    // Blank lines do not end the header, but the first line that is neither blank nor a comment
    // does, so an "@" line further down in the rule has no effect.
    if (!line.starts_with("--")) break;
    line = util::trim(line.substr(2));
    if (line.starts_with('@')) {
      read_directive(line.substr(1), areas, header);
    } else if (!line.empty()) {
      description.push_back(line);
    }
  }
  header.description =
      util::trim(util::take_chars(util::join(description, " "), kMaxDescriptionChars));
  return header;
}

RuleHeader read_strategy(std::string_view rule, const market::Town& town) {
  return parse_header(rule, town.town_areas());
}

std::string strategy_title(std::string_view rule) {
  // Without areas, an @areas line may add an error, but only to a header that is thrown away, and
  // the title does not depend on it.
  return parse_header(rule, {}).title();
}

std::vector<std::string> header_warnings(const HotelConfig& house, const market::Town& town) {
  if (!parse_header(house.strategy.sql, {}).radius_m || town.known_location(house)) return {};
  if (!house.booking_key()) {
    return {
        "Der Umkreis der Kopfzeile (@radius) braucht die Lage des Hauses: tragen Sie unter "
        "Einstellungen → Hotels die Marktnummer ein."};
  }
  return {
      "Der Umkreis der Kopfzeile (@radius) braucht die Lage des Hauses; der Markt lernt sie beim "
      "nächsten Lesen aus dem Eintrag des Hauses."};
}

std::vector<std::uint32_t> area_list(std::vector<std::uint32_t> areas) {
  // {8, 0, 7, 8} becomes {7, 8}. Ids and area numbers both pass through here, and 0 counts as no
  // area in either.
  std::erase(areas, 0);
  return ascending_once(std::move(areas));
}

std::optional<bool> parse_switch(std::string_view text) {
  const std::string word = util::ascii_lower(util::trim(text));
  if (is_one_of(word, {"yes", "ja", "on", "an", "true", "1", "mit", "ein"})) return true;
  if (is_one_of(word, {"no", "nein", "off", "aus", "false", "0", "ohne"})) return false;
  return std::nullopt;
}

std::vector<DirectiveNames> directives() {
  std::vector<DirectiveNames> names;
  for (const Directive& directive : kDirectives) {
    // The views point into the literals of `kDirectives`, so they stay valid for the life of the
    // program.
    names.push_back({directive.key, util::split_words(directive.aliases)});
  }
  return names;
}

}  // namespace belvora::config::strategy
