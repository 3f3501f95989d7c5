/*
 * Exercises small value helpers: errors with context, percentiles, saturating numbers and Unicode
 * text. Numbers out of range land on the nearest limit, while text that is no valid number gives
 * an empty optional. Broken UTF-8 is kept by trim and replaced by lossy_utf8.
 */
#include <cmath>

#include "support/testing.h"
#include "util/quantile.h"
#include "util/text.h"

namespace belvora::util {
namespace {

using testing::ElementsAre;

TEST(Result, KeepsEveryPhraseOnTheWayUp) {
  const auto open = []() -> Result<int> { return fail(Error("disk full", 28)); };
  const auto save = [&]() -> Result<> {
    // The failure returns from here with the phrase put in front, so the success below is not
    // reached.
    BV_TRY(open(), "opening {}", "a.toml");
    return {};
  };
  const Error error = save().error().context("saving");
  EXPECT_EQ(error.message(), "saving");
  EXPECT_EQ(error.chain(), "saving: opening a.toml: disk full");
  EXPECT_EQ(error.code(), 28);
}

TEST(Quantile, InterpolatesAndRoundsAwayFromZero) {
  struct Case {
    std::vector<std::int64_t> values;
    double q;
    std::optional<std::int64_t> expected;
  };
  // The 0.25 case sorts to 10, 20, 30, 40; position 0.25 * 3 = 0.75 gives 17.5, rounded to 18. A q
  // of 2.0 acts as 1, and NAN yields the middle value.
  for (auto [values, q, expected] : {Case{{}, 0.5, {}},
                                     {{1, 2}, 0.5, 2},
                                     {{-2, -1}, 0.5, -2},
                                     {{40, 10, 30, 20}, 0.25, 18},
                                     {{1, 9}, 2.0, 9},
                                     {{1, 5, 9}, NAN, 5}}) {
    EXPECT_EQ(percentile(values, q), expected) << q;
  }
}

TEST(Numbers, SaturateInsteadOfOverflowing) {
  EXPECT_EQ(round_to(1e300), INT64_MAX);
  EXPECT_EQ(round_to<std::uint8_t>(NAN), 0);
  EXPECT_EQ(saturate<std::uint16_t>(-5), 0);
  EXPECT_EQ(Cents(INT64_MAX) + 1_ct, Cents(INT64_MAX));
  // The magnitude of INT64_MIN does not fit in an int64, so plain negation would overflow.
  EXPECT_EQ(euro_text(Cents(INT64_MIN)), "-€\u200992233720368547758.08");
  EXPECT_EQ(parse_number<std::uint64_t>("+7"), 7U);
  for (const auto* text : {"-1", "+", "4 2", "1e3", "18446744073709551616"}) {
    EXPECT_EQ(parse_number<std::uint64_t>(text), std::nullopt) << text;
  }
}

TEST(Text, WorksOnCharactersAndSurvivesBrokenBytes) {
  EXPECT_EQ(trim("\u00A0\t Müller\u2009\n"), "Müller");
  EXPECT_EQ(trim(" \x80"), "\x80");
  EXPECT_EQ(lower("İ\u212AÄ ΟΔΟΣ"), "i\u0307kä οδος");
  // The limit counts characters, not bytes, and the ellipsis comes on top of it.
  EXPECT_EQ(shorten("äöüß", 3), "äöü…");
  EXPECT_EQ(shorten("äöü", 3), "äöü");
  EXPECT_EQ(lossy_utf8("a\xE2\x82z\xFF"), "a\uFFFDz\uFFFD");
  EXPECT_THAT(split_words(" a\u00A0bü  c"), ElementsAre("a", "bü", "c"));
  EXPECT_THAT(split_lines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
}

}  // namespace
}  // namespace belvora::util
