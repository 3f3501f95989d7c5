/*
 * Works on a rule's SQL without parsing it: `tokenize` cuts the text into tokens, and both public
 * functions walk that list. `rewrite_first_price` copies the tokens to its output and replaces
 * calls of `first_price` on the way, going into their arguments by recursion. `reads_clock` checks
 * one token after the other, with what follows it, for a source of time or chance. Tokens and
 * spans merely point into the text and the token vector, so both must outlive them.
 */
#include "engine/rule/exec/rule_text.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "util/text.h"

namespace belvora::engine::rule::exec {
namespace {

/// A comment, a quoted text, a word, a run of white space, or any other single character.
struct Token {
  std::string_view text;
  bool is_blank = false;
  /// Of an opening parenthesis that is closed: how many tokens later.
  std::size_t to_closing = 0;

  [[nodiscard]] bool is(std::string_view word) const {
    return util::equal_ignoring_ascii_case(text, word);
  }
  [[nodiscard]] bool is_one_of(std::initializer_list<std::string_view> words) const {
    return std::ranges::any_of(words, [&](std::string_view word) { return is(word); });
  }
};
using Tokens = std::span<const Token>;

std::size_t length_through(std::string_view text, std::string_view end, std::size_t from) {
  const std::size_t at = text.find(end, from);
  return at == std::string_view::npos ? text.size() : at + end.size();
}

// SQL doubles a quote to write it inside a quoted text, so a quote right after the closing one
// carries on the same token: `'it''s'` reaches length 4, then 7. An unclosed text takes all the
// rest.
std::size_t quoted_length(std::string_view text) {
  const std::string_view quote = text.substr(0, 1);
  std::size_t length = 0;
  while (text.substr(length).starts_with(quote)) length = length_through(text, quote, length + 1);
  return length;
}

std::size_t run_length(std::string_view text, bool (*belongs)(char32_t)) {
  std::string_view rest = text;
  for (std::string_view next = rest; !next.empty() && belongs(util::pop_char(next));) rest = next;
  return text.size() - rest.size();
}

bool is_word_char(char32_t character) {
  return character == '_' || util::is_alphanumeric(character);
}

// `text` must not be empty. The token has at least one character, without which `tokenize` would
// never reach its end.
Token first_token(std::string_view text) {
  const auto take = [&](std::size_t length) { return Token{.text = text.substr(0, length)}; };
  if (text.starts_with("--")) return take(text.find('\n'));
  if (text.starts_with("/*")) return take(length_through(text, "*/", 2));
  if (text.starts_with('[')) return take(length_through(text, "]", 1));
  if (std::string_view("'\"`").contains(text.front())) return take(quoted_length(text));
  if (const std::size_t length = run_length(text, is_word_char)) return take(length);
  if (const std::size_t length = run_length(text, util::is_white_space)) {
    return {.text = text.substr(0, length), .is_blank = true};
  }
  return {.text = util::take_chars(text, 1)};
}

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::vector<std::size_t> open;
  while (!text.empty()) {
    const Token token = first_token(text);
    if (token.text == "(") open.push_back(tokens.size());
    // An unmatched closing parenthesis stays a plain token, and an unclosed opening one keeps 0.
    // In `((a))` the inner one gets 2 and the outer one 4.
    if (token.text == ")" && !open.empty()) {
      tokens[open.back()].to_closing = tokens.size() - open.back();
      open.pop_back();
    }
    tokens.push_back(token);
    text.remove_prefix(token.text.size());
  }
  return tokens;
}

Tokens trim_start(Tokens tokens) {
  return !tokens.empty() && tokens.front().is_blank ? tokens.subspan(1) : tokens;
}

Tokens trim(Tokens tokens) {
  tokens = trim_start(tokens);
  return !tokens.empty() && tokens.back().is_blank ? tokens.first(tokens.size() - 1) : tokens;
}

struct Call {
  /// Trimmed, and without the empty ones.
  std::vector<Tokens> arguments;
  Tokens after;
};

/// The parenthesised arguments at the start of `tokens`; none unless they open and close.
std::optional<Call> call_at(Tokens tokens) {
  tokens = trim_start(tokens);
  if (tokens.empty() || tokens.front().to_closing == 0) return std::nullopt;
  const std::size_t closing = tokens.front().to_closing;
  Call call{.after = tokens.subspan(closing + 1)};
  // Adding `to_closing` jumps over nested parentheses, so their commas do not split: `(a, max(b,
  // c))` gives `a` and `max(b, c)`. The closing parenthesis ends the last argument as a comma
  // would.
  for (std::size_t start = 1, at = 1; at <= closing; at += tokens[at].to_closing + 1) {
    if (at < closing && tokens[at].text != ",") continue;
    const Tokens argument = trim(tokens.subspan(start, at - start));
    if (!argument.empty()) call.arguments.push_back(argument);
    start = at + 1;
  }
  return call;
}

void write_rewritten(Tokens tokens, std::string& out);

// `first_price(a, b)` becomes `coalesce(bv_usable_price((a)), bv_usable_price((b)))`, with a line
// feed after each candidate. A single candidate goes without `coalesce`, which SQLite refuses with
// fewer than two arguments.
void write_first_usable(const std::vector<Tokens>& candidates, std::string& out) {
  if (candidates.empty()) out += "NULL";
  if (candidates.size() > 1) out += "coalesce(";
  for (std::string_view separator; const Tokens candidate : candidates) {
    // The inner parentheses let a candidate be a bare SELECT; the line feed ends a line comment.
    out.append(separator).append(kUsablePrice).append("((");
    write_rewritten(candidate, out);
    out += "\n))";
    separator = ", ";
  }
  if (candidates.size() > 1) out += ')';
}

void write_rewritten(Tokens tokens, std::string& out) {
  while (!tokens.empty()) {
    const Token& token = tokens.front();
    tokens = tokens.subspan(1);
    if (const auto call = token.is("first_price") ? call_at(tokens) : std::nullopt) {
      write_first_usable(call->arguments, out);
      tokens = call->after;
    } else {
      out += token.text;
    }
  }
}

// Both kinds of quotes count, because SQLite can read a double-quoted word as a text when no
// column has that name.
bool is_quoted_now(std::string_view text) {
  if (!text.starts_with('\'') && !text.starts_with('"')) return false;
  std::string_view inside = text.substr(1);
  if (inside.ends_with(text.front())) inside.remove_suffix(1);
  return util::equal_ignoring_ascii_case(util::trim(inside), "now");
}

bool reads_clock_at(const Token& token, Tokens after) {
  if (token.is_one_of({"current_timestamp", "current_time", "current_date"})) return true;
  if (token.is_one_of({"random", "randomblob"})) {
    // Without a parenthesis the word may be the name of a column.
    after = trim_start(after);
    return !after.empty() && after.front().text == "(";
  }
  if (token.is_one_of({"date", "time", "datetime", "julianday", "unixepoch", "strftime"})) {
    // SQLite takes the current time when the time argument is left out: `date()` and
    // `strftime('%Y')` read the clock, `date(night)` does not.
    const std::size_t before_the_time = token.is("strftime") ? 1 : 0;
    const auto call = call_at(after);
    return call && call->arguments.size() <= before_the_time;
  }
  return is_quoted_now(token.text);
}

}  // namespace

std::string rewrite_first_price(std::string_view rule) {
  std::string out;
  write_rewritten(tokenize(rule), out);
  return out;
}

bool reads_clock(std::string_view rule) {
  const std::vector<Token> tokens = tokenize(rule);
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (reads_clock_at(tokens[at], Tokens(tokens).subspan(at + 1))) return true;
  }
  return false;
}

}  // namespace belvora::engine::rule::exec
