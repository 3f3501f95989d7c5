/*
 * Serves the holiday calendar and lets the user refresh it and edit their own events. Reads go
 * through `read_wrapper` and edits of the shared document through `edit_wrapper`. An event sent as
 * a span of dates is stored as one entry per night, identified by date and label, and adding and
 * removing both work on those entries.
 */
#include <algorithm>
#include <tuple>

#include "config/settings_in_effect.h"
#include "holidays/calendar.h"
#include "market/country.h"
#include "server/reprice.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "shared/doc.h"
#include "store/queries/calendar.h"
#include "store/store.h"
#include "util/text.h"

namespace belvora::server {
namespace {

constexpr int kDaysShown = 365;
constexpr int kOwnDaysShown = 730;
constexpr std::int64_t kMostNightsOfAnEvent = 400;

struct OwnEventBody {
  std::string from;
  // Empty for an event of a single night.
  std::string to;
  std::string label;
  double impact = 1.2;

  static constexpr auto fields() {
    using B = OwnEventBody;
    return json::record("OwnEventBody", json::required("from", &B::from), json::field("to", &B::to),
                        json::required("label", &B::label), json::field("impact", &B::impact));
  }
};

struct DeleteEventBody {
  std::string label;
  /// None for every night of that label.
  std::optional<std::string> date;

  static constexpr auto fields() {
    return json::record("DeleteEventBody", json::required("label", &DeleteEventBody::label),
                        json::field("date", &DeleteEventBody::date));
  }
};

Task<Answer> get_holidays(const ServerState& state, const Request&) {
  const auto settings = state.settings.snapshot();
  const auto region = holidays::resolve_configured_region(*settings);
  const Date today = state.clock.today();
  // The store is given two ends, 365 and 730 days from today. `settings`, `region` and `today` are
  // captured by reference and stay in this coroutine's frame while it waits.
  const auto view = BV_CO_TRY(co_await read_wrapper("reading the calendar", [&] {
    return state.store.with_reader([&](auto& db) {
      return store::queries::calendar_view(db, region.code, today, today + kDaysShown,
                                           today + kOwnDaysShown);
    });
  }));
  co_return json_response(
      json::Value{{"country", market::country_name(settings->market.city.country).value_or("")},
                  {"own", json::to_value(view.own)},
                  {"region", json::to_value(region)},
                  {"sources", json::to_value(view.sources)},
                  {"synced_at", json::to_value(view.synced_at)},
                  {"upcoming", json::to_value(view.days)}});
}

Task<Answer> sync_calendar(const ServerState& state, const Request&) {
  const auto settings = state.settings.snapshot();
  const auto report = BV_CO_TRY(
      co_await read_wrapper("bringing the calendar up to date", [&](const std::stop_token& stop) {
        return Result<holidays::SyncReport>(state.calendar.refresh_calendar(
            settings->market.city, holidays::resolve_configured_region(*settings), stop));
      }));
  // Reached only when the refresh succeeded, since `BV_CO_TRY` returns early on an error. The
  // answer does not wait for the new prices.
  reprice_in_background(state, "calendar sync");
  co_return json_response(report);
}

// Checks an event and spreads it over its nights, both ends included: from the 1st to the 3rd of a
// month gives three entries with the same trimmed label and factor.
ApiResult<std::vector<model::OwnEvent>> nights_of(const OwnEventBody& event) {
  const std::string label(util::trim(event.label));
  if (label.empty()) return bad_request("ein Termin braucht einen Namen");
  if (event.impact < 1.0 || event.impact > 2.0) {
    return bad_request("der Nachfragefaktor liegt zwischen 1,0 und 2,0");
  }
  const auto from = util::parse_date(event.from);
  // Without an end, the start serves as both, so an unreadable start fails the check below in
  // either case.
  const auto to = util::has_text(event.to) ? util::parse_date(event.to) : from;
  if (!from || !to) return bad_request("kein gültiges Datum");
  if (*to < *from) return bad_request("das Ende liegt vor dem Anfang");

  std::vector<model::OwnEvent> nights;
  // The difference runs from 0 to 399, which bounds the list at 400 nights however far away the
  // end is.
  for (Date night = *from; night <= *to && night - *from < kMostNightsOfAnEvent; ++night) {
    nights.push_back({night.text(), label, event.impact});
  }
  return nights;
}

auto identity_of(const model::OwnEvent& event) {
  // The tuple holds references, so it must not outlive the event.
  return std::tie(event.date, event.label);
}

Task<Answer> add_event(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<OwnEventBody>(request.body, "not an event"));
  const auto nights = BV_CO_TRY(nights_of(body));
  BV_CO_TRY(co_await edit_wrapper(state, "keeping an event", [&](shared::Doc& doc) {
    // Entries with the same night and label are dropped first, so adding an event again replaces
    // it: a night stored with 1.2 and sent with 1.5 is kept once, with 1.5. The binary search
    // needs `nights` in the order of `identity_of`, which `nights_of` provides by going forward in
    // time under one label.
    std::erase_if(doc.events, [&](const auto& event) {
      return std::ranges::binary_search(nights, identity_of(event), {}, identity_of);
    });
    doc.events.insert(doc.events.end(), nights.begin(), nights.end());
    // The new nights were appended at the end, and sorting puts them back among the others by
    // date, then label.
    std::ranges::sort(doc.events, {}, identity_of);
    return shared::EditResult();
  }));
  co_return ack("event added");
}

Task<Answer> remove_event(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<DeleteEventBody>(request.body, "not an event"));
  BV_CO_TRY(co_await edit_wrapper(state, "forgetting an event", [&](shared::Doc& doc) {
    std::erase_if(doc.events, [&](const auto& event) {
      // With a date, just that night of the label goes. When nothing matches, the list stays as it
      // is and the request is still acknowledged.
      return event.label == body.label && (!body.date || event.date == *body.date);
    });
    return shared::EditResult();
  }));
  co_return ack("event removed");
}

}  // namespace

void add_holiday_routes(Routes& routes) {
  routes.get("/api/holidays", get_holidays);
  routes.post("/api/calendar/sync", Takes::kNothing, sync_calendar);
  // With `kBytes` the router does not check the body for UTF-8 and leaves judging it to
  // `read_body`.
  routes.post("/api/calendar/events", Takes::kBytes, add_event);
  routes.del("/api/calendar/events", Takes::kBytes, remove_event);
}

}  // namespace belvora::server
