#include "config/config.h"
#include "holidays/builtin.h"
#include "holidays/calendar.h"
#include "support/sandbox.h"
#include "support/town/seeded_town.h"
#include "util/text.h"

namespace belvora::holidays {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

/// "first..last" of the days that bear `label`.
std::string span_of(const std::vector<model::CalendarEntry>& entries, std::string_view label) {
  std::vector<Date> dates;
  for (const auto& entry : entries) {
    // Keeps the order of the entries, so the span is right only if they come by date, and a gap
    // inside it does not show.
    if (entry.label == label) dates.push_back(entry.date);
  }
  if (dates.empty()) return "never";
  return dates.size() == 1 ? dates[0].text() : fmt::format("{}..{}", dates.front(), dates.back());
}

// Codes are matched without regard to case and outer blanks. A name in place of a code, or a
// region of another country, falls back to the country itself: AT-9 asked for in de gives
// Deutschland with national days only.
TEST(Holidays, ARegionCountsOnlyInItsOwnCountry) {
  EXPECT_EQ(resolve_region("at", " at-9 ").name, "Wien");
  EXPECT_FALSE(resolve_region("li", "LI").national_only);
  EXPECT_EQ(resolve_region("at", "Wien").code, "AT");
  EXPECT_EQ(resolve_region("de", "AT-9").name, "Deutschland");
  EXPECT_TRUE(resolve_region("de", "AT-9").national_only);
}

TEST(Holidays, EachRegionGetsItsOwnDays) {
  // A Fenstertag lies between a holiday and the weekend: Ascension Day 2026 is Thursday 14 May, so
  // Friday 15 May counts. After Christtag 2025, also a Thursday, the Friday is a holiday itself,
  // hence never. The town matters besides the region: Nürnberg shares DE-BY with München but gets
  // no Oktoberfest.
  const struct {
    std::string town, code;
    int year;
    std::string label, span;
  } cases[] = {{"Wien", "AT-9", 2026, "Ostermontag", "2026-04-06"},
               {"Wien", "AT-9", 2038, "Ostermontag", "2038-04-26"},
               {"Wien", "AT-9", 2026, "Fenstertag (Christi Himmelfahrt)", "2026-05-15"},
               {"Wien", "AT-9", 2026, "Fenstertag (Mariä Empfängnis)", "2026-12-07"},
               {"Wien", "AT-9", 2025, "Fenstertag (Christtag)", "never"},
               {"Wien", "AT-9", 2026, "Silvester in Wien", "2026-12-30..2027-01-02"},
               {"Wien", "AT-9", 2026, "Silvester", "never"},
               {"Wien", "AT-9", 2026, "Vienna City Marathon", "2026-04-10..2026-04-12"},
               {"Wien", "AT", 2026, "Leopoldi (Landesfeiertag)", "never"},
               {"Wien", "AT", 2026, "Christkindlmärkte", "2026-11-15..2026-12-26"},
               {"München", "DE-BY", 2018, "Oktoberfest", "2018-09-22..2018-10-07"},
               {"München", "DE-BY", 2023, "Oktoberfest", "2023-09-16..2023-10-03"},
               {"Nürnberg", "DE-BY", 2023, "Oktoberfest", "never"},
               {"Nürnberg", "DE-BY", 2023, "Weihnachtsmärkte", "never"},
               {"Dresden", "DE-SN", 2022, "Buß- und Bettag", "2022-11-16"},
               {"Genf", "CH-GE", 2026, "Jeûne genevois", "2026-09-10"},
               {"Genf", "CH-GE", 2026, "Brückentag (Auffahrt)", "2026-05-15"}};
  for (const auto& [town, code, year, label, span] : cases) {
    const config::City city{.name = town, .country = util::ascii_lower(code.substr(0, 2))};
    EXPECT_EQ(span_of(builtin_events(year, year, city, code), label), span) << label << code;
  }
}

class Refreshing : public testing::Test {
 protected:
  Refreshing() {
    config.market.region = "AT-9";
    // For AT-9 only Stadtfest and Ferien may be stored: Landesfest belongs to another region and
    // Banktag is a bank day.
    service.seed(test::must(json::parse(R"({
      "public": [{"name": "Stadtfest", "start": "2026-07-07", "regions": ["AT-9"]},
                 {"name": "Landesfest", "start": "2026-07-08", "regions": ["AT-7"]},
                 {"name": "Banktag", "start": "2026-07-09", "type": "Bank"}],
      "school": [{"name": "Ferien", "start": "2026-07-10", "end": "2026-07-11"}]})")));
  }

  // Calls refresh_calendar directly, which is not held to once a day as calendar_task is, so a
  // test can refresh repeatedly without moving the clock.
  SyncReport refresh(std::string_view faults) {
    service.switches({{"faults", test::must(json::parse(faults))}});
    return calendar.refresh_calendar(config.market.city, resolve_configured_region(config));
  }
  void expect_the_seeded_days() {
    EXPECT_THAT(town.texts("SELECT stay_date || ' ' || label || ' ' || impact FROM event_day "
                           "WHERE source <> 'builtin' ORDER BY 1"),
                ElementsAre("2026-07-07 Stadtfest 1.08", "2026-07-10 Ferien 1.05",
                            "2026-07-11 Ferien 1.05"));
  }

  test::ManualClock clock;
  test::SeededTown town{clock};
  test::Sandbox sandbox{{"holidays"}};
  const test::StandIn& service = sandbox["holidays"];
  config::Config config;
  // Declared last because it is built from the store, the clock and the service's addresses, and
  // members are initialised in order of declaration.
  const Calendar calendar{town.store(), clock, service.urls()[0], service.urls()[1]};
};

TEST_F(Refreshing, HappensOnceADay) {
  const SyncReport report = calendar.calendar_task(config).value();
  EXPECT_EQ(report.online, "openholidays");
  EXPECT_THAT(report.errors, IsEmpty());
  expect_the_seeded_days();
  // One minute short of 24 hours nothing is due and calendar_task gives no report; at 1440 minutes
  // it runs again.
  clock.advance(1439min);
  EXPECT_FALSE(calendar.calendar_task(config));
  clock.advance(1min);
  EXPECT_TRUE(calendar.calendar_task(config));
}

TEST_F(Refreshing, NoFailureLosesStoredDays) {
  refresh("[]");
  EXPECT_THAT(refresh(R"([{"effect": "answer", "path": "/SchoolHolidays"}])").errors, IsEmpty());
  expect_the_seeded_days();

  // Failing answers for one year, 2027, are enough to turn this refresh from the first service to
  // the second, while the error is still reported.
  const SyncReport fallback =
      refresh(R"([{"effect": "answer", "status": 204, "contains": "2027"}])");
  EXPECT_EQ(fallback.online, "nager");
  EXPECT_THAT(fallback.errors, ElementsAre("OpenHolidays: OpenHolidays antwortete 204"));
  expect_the_seeded_days();

  // Valid JSON of the wrong shape fails at both services, and the built-in calendar is the only
  // source left marked ok.
  EXPECT_THAT(refresh(R"([{"effect": "answer", "status": 200, "body": "{}"}])").errors,
              ElementsAre("OpenHolidays: OpenHolidays sent something that is not a list",
                          "Nager.Date: Nager.Date sent something that is not a list"));
  expect_the_seeded_days();
  EXPECT_THAT(town.texts("SELECT source FROM calendar_source WHERE ok"), ElementsAre("builtin"));
}

TEST_F(Refreshing, TakesEachEntrysNameAndDaysAsTheServiceMeansThem) {
  // German is preferred, then English, then the language there is; language codes match in either
  // case. The German name is trimmed, while the French one keeps its blanks. The bank day, the
  // entry without a name, the one that ends before it starts and 30 February give no days. Lang is
  // cut off after 120 days, on 30 April.
  const json::Value entries = json::parse(R"([
      {"type": "Public", "startDate": "2026-07-07", "nationwide": true,
       "name": [{"language": "fr", "text": "Fête"}, {"language": "EN", "text": "State day"},
                {"language": "de", "text": " Landesfest "}]},
      {"startDate": "2026-07-08", "endDate": "2026-07-09",
       "name": [{"language": "FR", "text": "Fête"}, {"language": "EN", "text": "Holiday"}]},
      {"startDate": "2026-07-10", "name": [{"language": "FR", "text": " Fête "}]},
      {"type": "Bank", "startDate": "2026-07-11", "name": [{"language": "DE", "text": "Bank"}]},
      {"startDate": "2026-07-12", "name": []},
      {"startDate": "2026-07-14", "endDate": "2026-07-13",
       "name": [{"language": "DE", "text": "Rückwärts"}]},
      {"startDate": "2026-02-30", "name": [{"language": "DE", "text": "Kein Tag"}]},
      {"startDate": "2026-01-01", "endDate": "2026-07-19",
       "name": [{"language": "DE", "text": "Lang"}]}])")
                                  .value();
  const json::Value answer{{"effect", "answer"},
                           {"path", "/PublicHolidays"},
                           {"status", 200},
                           {"body", json::to_text(entries)}};
  service.switches({{"faults", json::Value::array({answer})}});
  const SyncReport report =
      calendar.refresh_calendar(config.market.city, resolve_configured_region(config));

  // Each of the four years answers the same entries, and each counts: 1 + 2 + 1 + 120 days.
  EXPECT_EQ(report.online_public, 4 * 124);
  // The years' answers repeat the same days, which count 496 in the report but stand in the table
  // once.
  EXPECT_THAT(town.texts("SELECT stay_date || ' ' || label || ' ' || impact FROM event_day "
                         "WHERE source = 'online' AND label <> 'Lang' ORDER BY 1"),
              ElementsAre("2026-07-07 Landesfest 1.12", "2026-07-08 Holiday 1.08",
                          "2026-07-09 Holiday 1.08", "2026-07-10  Fête  1.08"));
  // New Year's Day is a holiday of the program's own already.
  EXPECT_THAT(town.texts("SELECT min(stay_date) || '..' || max(stay_date) FROM event_day "
                         "WHERE label = 'Lang'"),
              ElementsAre("2026-01-02..2026-04-30"));
}

TEST_F(Refreshing, AFailedWriteIsReportedAndOnlyAFailedOwnCalendarLeavesTheDayDue) {
  // A trigger makes inserts from the chosen sources fail; the one before is dropped first, so one
  // refusal is in force at a time.
  const auto refuse = [&](std::string_view sources) {
    town.execute(
        fmt::format("DROP TRIGGER IF EXISTS refuse; CREATE TRIGGER refuse BEFORE INSERT "
                    "ON event_day WHEN NEW.source {} BEGIN SELECT RAISE(ABORT, 'full'); "
                    "END",
                    sources));
  };
  refuse("= 'builtin'");
  const SyncReport own = calendar.calendar_task(config).value();
  EXPECT_EQ(own.builtin, 0);
  EXPECT_FALSE(own.online);
  EXPECT_THAT(own.errors, ElementsAre(testing::StartsWith("Kalender nicht gespeichert: ")));
  // When its own calendar cannot be stored, the run asks no service and marks no source, so the
  // day stays due and the next call runs although the clock has not moved.
  EXPECT_THAT(service.state()["requests"], IsEmpty());
  EXPECT_THAT(town.texts("SELECT source FROM calendar_source"), IsEmpty());

  refuse("<> 'builtin'");
  const SyncReport online = calendar.calendar_task(config).value();
  EXPECT_GT(online.builtin, 0);
  EXPECT_EQ(online.online, "openholidays");
  // Four years, each asked for public and for school holidays; the first run sent none.
  EXPECT_THAT(service.state()["requests"], testing::SizeIs(8));
  EXPECT_THAT(online.errors,
              ElementsAre(testing::StartsWith("Online-Kalender nicht gespeichert: ")));
  EXPECT_THAT(town.texts("SELECT source FROM calendar_source"), ElementsAre("builtin"));
  EXPECT_FALSE(calendar.calendar_task(config));
}

TEST_F(Refreshing, SeedingReachesBackIntoTheYearBefore) {
  const auto seed = [&] {
    return test::must(seed_events(town.store(), config.market.city, "at-9", "2027-01-02"_date,
                                  "2027-01-03"_date));
  };
  // Of 2 and 3 January 2027 only the 2nd bears an event, the end of the Silvester span that began
  // in 2026. The second call finds it stored and adds nothing.
  EXPECT_EQ(seed(), 1);
  EXPECT_EQ(seed(), 0);
  EXPECT_THAT(town.texts("SELECT label FROM event_day"), ElementsAre("Silvester in Wien"));
}

}  // namespace
}  // namespace belvora::holidays
