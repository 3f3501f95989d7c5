/*
 * Parses, converts and writes JSON through Room, a small record with an enum list, an optional
 * date and a nested secret record. read_settings goes in two steps, from text to a Value and from
 * there to a Room, while from_text does it in one call and reports a position. Most failures are
 * compared by their exact text, so rewording a message breaks a test here.
 */
#include <cmath>

#include "json/value.h"
#include "support/testing.h"

namespace belvora::json {
namespace {

using test::error_of;
using test::must;

enum class Bed { kSingle, kDouble };
constexpr auto enum_words(Bed) {
  return util::words("single", "double");
}

struct Login {
  std::string user;
  std::string password;

  // deny_unknown turns the key "a" into an error, and secret masks the value in messages: a string
  // in place of the record is reported as "…".
  static constexpr auto fields() {
    return record("Login", required("user", &Login::user), required("password", &Login::password))
        .deny_unknown()
        .secret();
  }
};

struct Room {
  std::uint8_t guests = 2;
  double stars = 3;
  Cents floor = 79_eur;
  std::vector<Bed> beds;
  std::optional<Date> opens;
  std::optional<Login> login;

  // Each field may be missing and then keeps its default. Unlisted keys are skipped, and
  // omit_empty leaves login out where opens is written as null.
  static constexpr auto fields() {
    return record("Room", field("guests", &Room::guests), field("stars", &Room::stars),
                  field("floor", &Room::floor), field("beds", &Room::beds),
                  field("opens", &Room::opens), field("login", &Room::login).omit_empty());
  }
};

// must unwraps the parse, so the only errors that come back in this Result are those of the
// conversion.
Result<Room> read_settings(std::string_view text) {
  return from_value<Room>(must(parse(text)));
}

TEST(Json, WritesInDeclaredOrderOrByteOrder) {
  const Room room = must(read_settings(R"({"beds":["double",{"single":null}],"stars":4,"x":1})"));
  EXPECT_EQ(to_text(room),
            R"({"guests":2,"stars":4.0,"floor":7900,"beds":["double","single"],"opens":null})");
  // The detour through a Value loses the declared order: its keys come out sorted by bytes.
  EXPECT_EQ(to_text(to_value(room)),
            R"({"beds":["double","single"],"floor":7900,"guests":2,"opens":null,"stars":4.0})");
  EXPECT_EQ(to_text(std::vector{0.35, 1e21, double{NAN}}), "[0.35,1e21,null]");
  EXPECT_EQ(to_text(std::string("\t\"ü/\x1f\xff")), "\"\\t\\\"ü/\\u001f\uFFFD\"");
}

TEST(Json, NamesWhatItFoundAndWhatItWanted) {
  // The Value also decides which error comes first: floor sorts before stars, so the null is
  // reported and not the "x". An array fills the fields in declared order, and its seventh element
  // is one more than Room has.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"guests":2.0})", "invalid type: floating point `2.0`, expected u8"},
      {R"({"guests":256})", "invalid value: integer `256`, expected u8"},
      {R"({"guests":-1})", "invalid value: integer `-1`, expected u8"},
      {R"({"stars":"x","floor":null})", "invalid type: unit value, expected i64"},
      {R"({"beds":["Twin"]})", "unknown variant `Twin`, expected `single` or `double`"},
      {R"({"opens":"2025-02-30"})", R"(invalid value: string "2025-02-30", expected a date)"},
      {R"([1,2,3,[],null,null,7])", "invalid length 7, expected fewer elements in array"},
      {R"({"login":["a"]})", "invalid length 1, expected struct Login with 2 elements"},
      {R"({"login":{"user":"a"}})", "missing field `password`"},
      {R"({"login":{"a":1}})", "unknown field `a`, expected `user` or `password`"},
      {R"({"login":"hunter2"})", R"(invalid type: string "…", expected struct Login)"}};
  for (const auto& [text, error] : cases) EXPECT_EQ(error_of(read_settings(text)), error);
}

TEST(Json, ARepeatedKeyWinsInSettingsAndFailsInABody) {
  const auto* text = "{\"guests\":1,\n\"guests\":3}";
  EXPECT_EQ(must(read_settings(text)).guests, 3);
  EXPECT_THAT(error_of(from_text<Room>(text)),
              testing::StartsWith("duplicate field `guests` at line 2 column"));
}

TEST(Json, RefusesBrokenTextWithoutQuotingIt) {
  EXPECT_EQ(error_of(parse("{} {}")), "trailing characters at line 1 column 4");
  EXPECT_EQ(error_of(parse(std::string(100'000, '['))),
            "recursion limit exceeded at line 1 column 129");
  // The explicit length keeps the zero byte and the x in the text; without it the view would end
  // after a valid "{}".
  EXPECT_FALSE(parse(std::string_view("{}\0x", 4)));
  EXPECT_THAT(error_of(parse(R"({"password":"hunter2)")), Not(testing::HasSubstr("hunter2")));
}

TEST(Json, TellsIntegersFromFloats) {
  EXPECT_TRUE(same(must(parse(R"({"a":[1,2.0]})")), Value{{"a", {1, 2.0}}}));
  EXPECT_FALSE(same(must(parse(R"({"a":[1,2.0]})")), must(parse(R"({"a":[1,2]})"))));
}

TEST(Json, ReplacesOnlyLoneSurrogates) {
  EXPECT_EQ(must(parse(replace_lone_surrogates(R"("\ud83d\ude00\ud83d \\ud83d\ude00")"))),
            "😀\uFFFD \\ud83d\uFFFD");
}

}  // namespace
}  // namespace belvora::json
