/*
 * Pins down calendar dates and the step from UTC instants to Vienna local time. The date cases go
 * from strict parsing through day arithmetic to ISO weeks; the clock cases set a manual clock to
 * an instant and read the local date and hour from it. Text that does not parse and sums beyond
 * the calendar give an empty optional.
 */
#include "util/date.h"

#include "support/manual_clock.h"
#include "support/testing.h"

namespace belvora::util {
namespace {

using testing::ElementsAre;

TEST(Date, HasExactlyOneTextForm) {
  for (const auto* text : {"2024-02-29", "0987-01-05", "9999-12-31"}) {
    EXPECT_EQ(parse_date(text).value().text(), text);
  }
  // The sign in +025-01-01 keeps the length right, so checking the length alone would not refuse
  // it.
  for (const auto* text :
       {"2025-3-30", "2025-03-30 ", "2025-02-29", "2025-13-01", "+025-01-01", ""}) {
    EXPECT_EQ(parse_date(text), std::nullopt) << text;
  }
}

TEST(Date, ArithmeticEndsWithTheCalendar) {
  EXPECT_EQ("2025-03-01"_date - "2025-01-01"_date, 59);
  EXPECT_EQ(date_plus_days("2024-02-28"_date, 1), "2024-02-29"_date);
  EXPECT_EQ(date_plus_days("9999-12-31"_date, 1), std::nullopt);
  EXPECT_EQ(date_plus_days("2025-01-01"_date, INT64_MIN), std::nullopt);
  EXPECT_THAT(horizon_dates("9999-12-30"_date, 5),
              ElementsAre("9999-12-30"_date, "9999-12-31"_date));
}

TEST(Date, IsoWeeksCrossTheNewYear) {
  const struct {
    Date date;
    int weekday, year, week;
  } cases[] = {{"2027-01-03"_date, 7, 2026, 53}, {"2024-12-30"_date, 1, 2025, 1}};
  for (const auto& [date, weekday, year, week] : cases) {
    EXPECT_EQ(date.iso_weekday(), weekday);
    EXPECT_EQ(date.iso_week().year, year);
    EXPECT_EQ(date.iso_week().week, week);
  }
}

TEST(Clock, LocalTimeFollowsTheSummerTimeRule) {
  // In spring the local hour jumps from 1 to 3 at 01:00 UTC; in autumn hour 2 comes twice. The
  // last two cases pass local midnight while UTC is still on the day before.
  const std::pair<const char*, const char*> cases[] = {
      {"2025-03-30T00:59:59Z", "2025-03-30 1"}, {"2025-03-30T01:00:00Z", "2025-03-30 3"},
      {"2025-10-26T00:59:59Z", "2025-10-26 2"}, {"2025-10-26T01:00:00Z", "2025-10-26 2"},
      {"2024-03-31T01:00:00Z", "2024-03-31 3"}, {"2025-06-30T22:30:00Z", "2025-07-01 0"},
      {"2025-12-31T23:30:00Z", "2026-01-01 0"}};
  for (const auto& [utc, local] : cases) {
    const test::ManualClock clock(utc);
    EXPECT_EQ(fmt::format("{} {}", clock.today(), clock.now_vienna().hour), local) << utc;
  }
}

TEST(Clock, ReadsAnyRfc3339AndWritesUtc) {
  // 00:30 at +01:00 is 23:30 UTC on the day before, and .987 is cut off, not rounded up to the
  // next second.
  EXPECT_EQ(rfc3339(parse_rfc3339("2026-01-01T00:30:00.987+01:00").value()),
            "2025-12-31T23:30:00Z");
  for (const auto* text :
       {"2026-01-01T00:30:00", "2026-01-01T24:00:00Z", "2026-01-01T00:30:00.Z"}) {
    EXPECT_EQ(parse_rfc3339(text), std::nullopt) << text;
  }
  EXPECT_EQ(rfc3339_from_unix(INT64_MAX), "1970-01-01T00:00:00Z");
  EXPECT_EQ(age_minutes("2026-03-02T08:58:01Z", test::ManualClock().now()), 1);
}

}  // namespace
}  // namespace belvora::util
