/*
 * Makes names comparable that two programs spell differently. fold evens out case, umlauts and
 * accents, folded_words cuts the result at whatever is no ASCII letter or digit, and compact and
 * tokens build on those words.
 */
#include "pms/link/words.h"

#include <algorithm>
#include <array>
#include <utility>

#include "util/text.h"
#include "util/words.h"

namespace belvora::pms::link {
namespace {

constexpr std::size_t kShortestToken = 3;

// Compared with folded words that have lost their trailing digits, so entries must be written in
// that form.
constexpr auto kStopWords =
    util::words("hotel", "pension", "gasthof", "gasthaus", "haus", "hostel", "apartment",
                "apartments", "appartement", "zimmer", "objekt", "haupt", "hauptobjekt", "residenz",
                "garni", "the", "und", "and", "zur", "zum", "der", "die", "das", "bei");

struct Spelling {
  std::u32string_view letters;
  std::string_view plain;
};

// Small letters are enough, as fold lowers the text first.
constexpr std::array<Spelling, 11> kSpellings{{{U"ß", "ss"},
                                               {U"ä", "ae"},
                                               {U"ö", "oe"},
                                               {U"ü", "ue"},
                                               {U"àáâãå", "a"},
                                               {U"ç", "c"},
                                               {U"èéêë", "e"},
                                               {U"ìíîï", "i"},
                                               {U"ñ", "n"},
                                               {U"òóôõø", "o"},
                                               {U"ùúû", "u"}}};

}  // namespace

std::string fold(std::string_view text) {
  const std::string lower = util::lower(text);
  std::string folded;
  for (std::string_view rest = lower; !rest.empty();) {
    const char32_t letter = util::pop_char(rest);
    const auto* spelling = std::ranges::find_if(
        kSpellings, [&](const Spelling& known) { return known.letters.contains(letter); });
    if (spelling == kSpellings.end()) {
      // A letter outside the table stays as it is; if it isn't ASCII, folded_words later splits
      // the text there.
      util::append_char(folded, letter);
    } else {
      folded += spelling->plain;
    }
  }
  return folded;
}

std::vector<std::string> folded_words(std::string_view text) {
  std::string folded = fold(text);
  std::ranges::replace_if(folded, [](char c) { return !util::is_ascii_alnum(c); }, ' ');
  const auto words = util::split_words(folded);
  return {words.begin(), words.end()};
}

std::string compact(std::string_view text) {
  return util::join(folded_words(text), "");
}

std::vector<std::string> tokens(std::string_view text) {
  auto words = folded_words(text);
  words.push_back(compact(text));
  // Digits go before the filter, so that numbered stop words fall too: Haus 12 gives haus, an
  // empty word and haus again, and no token is left. Empty words must go, because an empty token
  // would occur in any hotel name.
  for (auto& word : words) {
    while (!word.empty() && util::is_digit(word.back())) word.pop_back();
  }
  std::erase_if(words, [](const std::string& word) {
    return word.size() < kShortestToken || std::ranges::count(kStopWords, word) > 0;
  });
  return words;
}

}  // namespace belvora::pms::link
