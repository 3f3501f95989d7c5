/*
 * Turns the text of a market into a tree of scopes by recursive descent. The text is cut into
 * words and operators, the parser takes these from the front with one method per level of binding
 * strength, and parse_word gives a single word its meaning. The first error ends the parse and
 * travels up as the caller's message. A fallback list is split at its commas first, and its pieces
 * are parsed on their own.
 */
#include "engine/rule/scopes/expression.h"

#include <algorithm>
#include <span>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::engine::rule::scopes {
namespace {

// Brackets make the parser call itself, so this limit also bounds how deep the calls can nest.
constexpr std::size_t kMaxChars = 400;

// This has to be tried before the prefixed forms: `k_any` would otherwise pass as a kind called
// "any".
std::optional<ScopeWord> fixed_word(std::string_view text) {
  const auto is = [&](auto... spellings) { return ((text == spellings) || ...); };
  if (is("town", "ort", "vergleichsmarkt")) return word::Town{};
  if (is("city", "stadt")) return word::City{};
  if (is("area", "lage")) return word::OwnArea{};
  if (is("compset", "gruppe", "vergleichsgruppe")) return word::Compset{};
  if (is("all", "alle", "jedes")) return word::Everything{};
  if (is("sany", "s*", "s_any")) return word::AnyStars{};
  if (is("kany", "k_*", "k_any", "k*")) return word::AnyKind{};
  return std::nullopt;
}

/// What follows `prefix` in `text`, if that is one or more characters which all pass `allowed`.
std::optional<std::string_view> rest_after(std::string_view prefix, std::string_view text,
                                           bool (*allowed)(char)) {
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  if (text.empty() || !std::ranges::all_of(text, allowed)) return std::nullopt;
  return text;
}

// `s3` gives 3 to 3 and `s2-3` gives 2 to 3. Order and upper limit are left to parse_word, so that
// a bad range gets a message of its own.
std::optional<word::Stars> star_range(std::string_view text) {
  const auto range = rest_after("s", text, [](char c) { return util::is_digit(c) || c == '-'; });
  if (!range) return std::nullopt;
  const std::size_t dash = range->find('-');
  const auto lowest = util::parse_number<std::uint8_t>(range->substr(0, dash));
  const auto highest = dash == std::string_view::npos
                           ? lowest
                           : util::parse_number<std::uint8_t>(range->substr(dash + 1));
  if (!lowest || !highest) return std::nullopt;
  return word::Stars{*lowest, *highest};
}

// A word with the form of a radius or of stars but out of range fails at once and names the
// limits. One that fits no form falls through to the general message at the end.
Result<ScopeWord> parse_word(std::string_view written) {
  const std::string lowered = util::ascii_lower(written);
  const std::string_view text = lowered;
  if (auto fixed = fixed_word(text)) return *std::move(fixed);
  if (const auto kind = rest_after("k_", text, util::is_ascii_alnum)) {
    return word::Kind{std::string(*kind)};
  }
  if (const auto km = util::parse_number<double>(text.starts_with("km") ? text.substr(2) : "")) {
    if (*km >= 0.05 && *km <= 50) return word::Radius{*km};
    return fail("„{}“: ein Umkreis geht von km0.05 bis km50", written);
  }
  // `m1500` becomes 1.5 km. Digits that do not fit the 32-bit number count as 0, so they too get
  // the message about the range.
  if (const auto digits = rest_after("m", text, util::is_digit)) {
    const auto metres = util::parse_number<std::uint32_t>(*digits).value_or(0);
    if (metres >= 50 && metres <= 50'000) return word::Radius{metres / 1000.0};
    return fail("„{}“: ein Umkreis geht von m50 bis m50000", written);
  }
  if (const auto stars = star_range(text)) {
    if (stars->lowest <= stars->highest && stars->highest <= 5) return *stars;
    return fail("„{}“: Sterne gehen von s0 (ohne Sterne) bis s5, ein Bereich wie s2-3", written);
  }
  const auto digits = rest_after("a", text, util::is_digit);
  if (const auto number = util::parse_number<std::uint32_t>(digits.value_or(""))) {
    return word::AreaNumber{*number};
  }
  return fail(
      "„{}“ ist kein Markt: erwartet werden town, city, area, compset, a<Nummer der Lage>, "
      "km<Zahl>, s<Sterne>, k_<Art> oder all",
      written);
}

bool is_operator(std::string_view token) {
  return token.size() == 1 && std::string_view("&+-()").contains(token);
}

/// A "-" is an operator only where no word has begun, so that `s2-3` is one word.
std::vector<std::string_view> tokenize(std::string_view text) {
  std::vector<std::string_view> tokens;
  // `a7+s2-3` gives `a7`, `+` and `s2-3`, but `city-k_apartment` stays one word: a minus needs a
  // space, a bracket or another operator before it. A token takes at least one character, so the
  // loop ends.
  for (std::string_view run : util::split_words(text)) {
    while (!run.empty()) {
      tokens.push_back(
          run.substr(0, is_operator(run.substr(0, 1)) ? 1 : run.find_first_of("&+()")));
      run.remove_prefix(tokens.back().size());
    }
  }
  return tokens;
}

// A lone part comes back as it is, so a single word or a pair of brackets adds no node. `parts`
// must not be empty.
Scope joined(Scope::Node node, std::vector<Scope> parts) {
  return parts.size() == 1 ? std::move(parts.front()) : Scope(node, std::move(parts));
}

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> tokens) : rest_(tokens) {}

  [[nodiscard]] std::span<const std::string_view> rest() const { return rest_; }

  // "+" binds loosest: `a7 + a8 & s3` is a7 as a whole, or the part of a8 with three stars.
  Result<Scope> expression() {
    std::vector<Scope> alternatives;
    do {
      alternatives.push_back(BV_TRY(conjunction()));
    } while (accept("+"));
    return joined(Scope::Node::kAnyOf, std::move(alternatives));
  }

 private:
  // "&" and "-" bind alike, from left to right. `city & s3 - k_apartment & km2` gathers city and
  // s3, folds both into one "without k_apartment", then sets km2 beside that. So km2 narrows the
  // result and not what is taken away.
  Result<Scope> conjunction() {
    std::vector<Scope> parts;
    parts.push_back(BV_TRY(primary()));
    while (true) {
      if (accept("&")) {
        parts.push_back(BV_TRY(primary()));
      } else if (accept("-")) {
        std::vector<Scope> sides;
        sides.push_back(joined(Scope::Node::kAllOf, std::exchange(parts, {})));
        sides.push_back(BV_TRY(primary()));
        parts.emplace_back(Scope::Node::kWithout, std::move(sides));
      } else {
        return joined(Scope::Node::kAllOf, std::move(parts));
      }
    }
  }

  Result<Scope> primary() {
    if (rest_.empty()) return fail("der Marktausdruck endet zu früh");
    if (accept("(")) {
      Scope inner = BV_TRY(expression());
      // This also catches a missing operator inside brackets, as in `(a7 a8)`.
      if (!accept(")")) return fail("eine Klammer wird nicht geschlossen");
      return inner;
    }
    const std::string_view token = rest_.front();
    if (is_operator(token)) return fail("unerwartetes „{}“ im Marktausdruck", token);
    rest_ = rest_.subspan(1);
    return Scope(BV_TRY(parse_word(token)));
  }

  bool accept(std::string_view token) {
    if (rest_.empty() || rest_.front() != token) return false;
    rest_ = rest_.subspan(1);
    return true;
  }

  std::span<const std::string_view> rest_;
};

}  // namespace

Result<Scope> parse_expression(std::string_view text) {
  if (util::take_chars(text, kMaxChars) != text) return fail("der Marktausdruck ist zu lang");
  if (text.contains(',')) {
    return fail("ein Komma trennt Märkte einer Rückfall-Liste, nicht Teile eines Marktes");
  }
  const auto tokens = tokenize(text);
  if (tokens.empty()) return fail("kein Markt genannt");
  Parser parser(tokens);
  Scope scope = BV_TRY(parser.expression());
  // The parser stops at the first token it cannot use: `a7 a8` leaves `a8` over, and `a7)` the
  // bracket.
  if (parser.rest().empty()) return scope;
  return fail("unerwartetes „{}“ im Marktausdruck „{}“", parser.rest().front(), util::trim(text));
}

// One unreadable piece rejects the whole list, and its message is dropped. Blank pieces are
// skipped, so `area,,town` names two markets. The length limit holds for a piece, not for the
// list.
std::optional<std::vector<Scope>> parse_list(std::string_view text) {
  std::vector<Scope> list;
  for (const std::string_view piece : util::split(text, ',')) {
    if (!util::has_text(piece)) continue;
    auto scope = parse_expression(util::trim(piece));
    if (!scope) return std::nullopt;
    list.push_back(*std::move(scope));
  }
  if (list.empty()) return std::nullopt;
  return list;
}

}  // namespace belvora::engine::rule::scopes
