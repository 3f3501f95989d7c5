/*
 * Reads public and school holidays from two web services and turns their JSON into calendar days.
 * OpenHolidays gives entries that may span several days, Nager.Date single days that are filtered
 * here by type and region. Requests go out year by year, and one failed year fails the whole read,
 * so a caller never gets a partial list as a success. Single entries that lack a name or a usable
 * date are skipped instead.
 */
#include "holidays/services.h"

#include <algorithm>

#include "json/value.h"
#include "net/request.h"
#include "util/text.h"

namespace belvora::holidays {
namespace {

using json::member;
using json::member_as;
using json::Value;
using model::EventKind;

constexpr double kNationwideImpact = 1.12;
constexpr double kRegionalImpact = 1.08;
constexpr double kSchoolImpact = 1.05;
// Keeps an entry with a far-off end date from filling the calendar: at most 120 days are taken,
// the first included.
constexpr std::int64_t kMostDaysOfAnEntry = 120;

// None both for text that is not JSON and for JSON that is not an array.
std::optional<Value> list_in(const net::Answer& answer) {
  auto list = json::parse(answer.body);
  return list && list->is_array() ? std::optional<Value>(*std::move(list)) : std::nullopt;
}

bool lists(const Value& list, std::string_view text) {
  return list.is_array() && std::find(list.begin(), list.end(), text) != list.end();
}

/// In German, else in English, else in the first language given.
std::optional<std::string> holiday_name(const Value& entry) {
  const Value& names = member(entry, "name");
  if (!names.is_array() || names.empty()) return std::nullopt;
  for (const auto* language : {"DE", "EN"}) {
    const auto name = std::find_if(names.begin(), names.end(), [&](const Value& candidate) {
      const auto given = member_as<std::string>(candidate, "language");
      return given && util::equal_ignoring_ascii_case(*given, language);
    });
    // An entry in the right language but without a text does not end the search; the next language
    // is tried.
    const auto text = name == names.end() ? std::nullopt : member_as<std::string>(*name, "text");
    if (text) return std::string(util::trim(*text));
  }
  return member_as<std::string>(names.front(), "text");
}

void add_span(Days& days, const Value& entry, EventKind kind, double impact) {
  const auto name = holiday_name(entry);
  const auto first = member_as<Date>(entry, "startDate");
  // Without an end date the entry lasts one day. An end date that is given but cannot be read
  // leaves `last` empty, and the entry is dropped.
  const auto last =
      member(entry, "endDate").is_string() ? member_as<Date>(entry, "endDate") : first;
  if (!name || !first || !last) return;
  for (Date date = *first; date <= *last && date - *first < kMostDaysOfAnEntry; ++date) {
    days.push_back({date, *name, impact, kind});
  }
}

Result<std::vector<Value>> ask_openholidays(const std::string& base_url, std::string_view endpoint,
                                            const Question& question) {
  // Empty for a whole country, so the query then carries no subdivision.
  const std::string subdivision =
      question.names_subdivision() ? "&subdivisionCode=" + question.region_code : "";
  std::vector<Value> entries;
  for (int year = question.first_year; year <= question.last_year; ++year) {
    const auto url = fmt::format(
        "{}/{}?countryIsoCode={}&languageIsoCode=DE&validFrom={}-01-01&validTo={}-12-31{}",
        base_url, endpoint, question.country, year, year, subdivision);
    const auto answer = BV_TRY(net::get_json(url, question.stop));
    if (answer.status != 200) return fail("OpenHolidays antwortete {}", answer.status);
    const auto list = list_in(answer);
    if (!list) return fail("OpenHolidays sent something that is not a list");
    entries.insert(entries.end(), list->begin(), list->end());
  }
  return entries;
}

void add_fallback_day(Days& days, const Value& entry, std::string_view region_code) {
  const Value& types = member(entry, "types");
  // Missing or empty types count as public. An entry listing only "Bank" is dropped, one with
  // "Public" and "Bank" stays.
  if (types.is_array() && !types.empty() && !lists(types, "Public")) return;
  // An entry that does not say is taken as nationwide. A regional one must list the region's code,
  // so a whole-country code keeps only those it lists itself.
  const bool nationwide = member_as<bool>(entry, "global").value_or(true);
  if (!nationwide && !lists(member(entry, "counties"), region_code)) return;
  const auto date = member_as<Date>(entry, "date");
  const auto name = member_as<std::string>(entry, "localName");
  if (!date || !name) return;
  days.push_back(
      {*date, *name, nationwide ? kNationwideImpact : kRegionalImpact, EventKind::kHoliday});
}

}  // namespace

Result<Days> read_public_holidays(const std::string& base_url, const Question& question) {
  const auto entries = BV_TRY(ask_openholidays(base_url, "PublicHolidays", question));
  Days days;
  for (const Value& entry : entries) {
    // An entry without a type counts as public.
    if (member_as<std::string>(entry, "type").value_or("Public") != "Public") continue;
    // Without this mark the day gets the lower, regional impact, while the fallback service's
    // entries default to nationwide.
    const bool nationwide = member_as<bool>(entry, "nationwide").value_or(false);
    add_span(days, entry, EventKind::kHoliday, nationwide ? kNationwideImpact : kRegionalImpact);
  }
  return days;
}

Result<Days> read_school_holidays(const std::string& base_url, const Question& question) {
  const auto entries = BV_TRY(ask_openholidays(base_url, "SchoolHolidays", question));
  Days days;
  for (const Value& entry : entries) add_span(days, entry, EventKind::kSchool, kSchoolImpact);
  return days;
}

Result<Days> read_fallback_holidays(const std::string& base_url, const Question& question) {
  Days days;
  for (int year = question.first_year; year <= question.last_year; ++year) {
    const auto url =
        fmt::format("{}/api/v3/PublicHolidays/{}/{}", base_url, year, question.country);
    const auto answer = BV_TRY(net::get_json(url, question.stop));
    // No content means that the service has nothing for this year; the other years still count.
    // Other statuses than 200 fail the read.
    if (answer.status == 204) continue;
    if (answer.status != 200) return fail("Nager.Date antwortete {}", answer.status);
    const auto list = list_in(answer);
    if (!list) return fail("Nager.Date sent something that is not a list");
    for (const Value& entry : *list) add_fallback_day(days, entry, question.region_code);
  }
  return days;
}

}  // namespace belvora::holidays
