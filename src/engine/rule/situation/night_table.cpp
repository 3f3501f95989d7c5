/*
 * Builds the `night` table, which sets calendar, demand, own stock and prices, market figures and
 * earlier readings side by side for each night and room class to be priced. `write_nights` first
 * looks up what all nights share, then gathers one `NightRow` per night and hands it to the
 * writer. The column lambdas in `night_table` read that row and compute some values, such as
 * pickup and rank, on the spot. `History` supplies what was recorded of a night yesterday, a week
 * ago, or on the day it was stayed.
 */
#include <algorithm>

#include "engine/rule/guard/guard.h"
#include "engine/rule/situation/pace.h"
#include "engine/rule/situation/table_writer.h"
#include "util/lookup.h"

namespace belvora::engine::rule::situation {
namespace {

using model::DigestRow;

/// 52 weeks, so that the weekday stays.
constexpr std::int64_t kDaysToLastYear = 364;

/// The nights as they stood on the days that `night` looks back to. Of a night that was not
/// recorded, nothing is known.
class History {
 public:
  // Only rows read yesterday, seven days ago or on the stay date itself are kept, since no other
  // day is asked for. The map holds pointers into `inputs.digests`, so the inputs must outlive
  // this object. When two rows share read date, stay date and priced class, the later one replaces
  // the earlier.
  explicit History(const SituationInputs& inputs) : today_(inputs.today) {
    for (const DigestRow& row : inputs.digests) {
      if (row.read_date == today_ - 1 || row.read_date == today_ - 7 ||
          row.read_date == row.stay_date) {
        rows_[{row.read_date, {row.stay_date, priced_class(row.room_class)}}] = &row;
      }
    }
  }

  // Finds a row only for a day that the constructor kept, and gives `unknown_` otherwise. The
  // result may refer to a member of this object, so a row built from it must not outlive the
  // `History`.
  [[nodiscard]] const DigestRow& days_ago(std::int64_t days, NightToPrice night) const {
    return *util::value_in(rows_, std::pair(today_ - days, night)).value_or(&unknown_);
  }
  /// As a past night ended.
  [[nodiscard]] const DigestRow& closed(NightToPrice night) const {
    // Looks for the reading taken on the stay date itself: for a night 360 days ago,
    // `days_ago(360, night)` searches the read date today - 360, which is that night's own date. A
    // night of today or later has not ended and gives `unknown_`.
    return night.date < today_ ? days_ago(today_ - night.date, night) : unknown_;
  }

 private:
  Date today_;
  std::map<std::pair<Date, NightToPrice>, const DigestRow*> rows_;
  DigestRow unknown_;
};

// Gathers the data of one night, largely by reference, so it is valid only while `write_nights`
// holds the sources. `event` may be null, and `pace` is set exactly when `stock` is, because it is
// computed from it.
struct NightRow {
  const SituationInputs& inputs;
  const Calendar& calendar;
  Date date;
  RoomClass room;
  const config::RoomConfig& settings;
  guard::PriceBounds bounds;
  const model::CalendarDay* event;
  const model::DemandSignal& demand;
  std::optional<Stock> stock;
  std::optional<PaceFigures> pace;
  std::optional<Cents> ist;
  std::optional<Cents> soll_prev;
  const scopes::ScopeFigures& town;
  const scopes::SortedPrices& area;
  const scopes::SortedPrices& compset;
  const DigestRow& yesterday;
  const DigestRow& week_ago;
  const DigestRow& last_year;

  // Rooms sold since an earlier reading, taken as the drop in free rooms: 10 free then and 7 now
  // give 3. Null when either count is missing, so that a gap in the records does not look like a
  // day without sales.
  [[nodiscard]] std::optional<std::int64_t> pickup_since(const DigestRow& then) const {
    if (!stock || !then.available) return std::nullopt;
    return util::saturating_sub(*then.available, stock->available);
  }
};

/// A member of a record that may be missing.
template <typename Record, typename Member>
std::optional<Member> of(const std::optional<Record>& record, Member Record::* member) {
  return record ? std::optional((*record).*member) : std::nullopt;
}

// Two letters per day, starting on Monday: Saturday is ISO day 6, so the offset is 2 * 5 = 10 and
// the result `Sa`. The view points into a literal and therefore stays valid.
std::string_view weekday_name(Date date) {
  return std::string_view("MoDiMiDoFrSaSo")
      .substr(2 * static_cast<std::size_t>(date.iso_weekday() - 1), 2);
}

// `date - date.day()` is the last day of the month before, and 32 days on from there is past the
// end of any month yet inside the next. Stepping back by that day's number lands on the last day
// of this month. With 30 days, the 32nd is day 2 of the next month, and two days back is the 30th.
int days_in_month(Date date) {
  const Date in_next_month = date - date.day() + 32;
  return (in_next_month - in_next_month.day()).day();
}

Result<> write_nights(const Context& context, TableWriter<NightRow>& table) {
  const SituationInputs& inputs = context.inputs;
  const OwnHouse& own = inputs.own_house(inputs.house().key());
  const History history(inputs);
  const scopes::Rivals& rivals = context.market.rivals();
  // These two markets are the same for all nights, so they are resolved once; only their figures
  // are fetched per night.
  const scopes::Market area = rivals.market_of(scopes::Scope(scopes::word::OwnArea{}));
  const scopes::Market compset = rivals.market_of(scopes::Scope(scopes::word::Compset{}));

  for (const NightToPrice night : context.nights) {
    // If several events fall on one date, the first in `inputs.events` counts.
    const auto event = std::ranges::find(inputs.events, night.date, &model::CalendarDay::date);
    const auto stock = own.stock_on(night);
    // `.town` refers to figures behind a pointer that may be a temporary of this statement, so the
    // row is built inside the call and not stored first. The designated members have to keep the
    // order in which `NightRow` declares them.
    auto written = table.write({
        .inputs = inputs,
        .calendar = context.calendar,
        .date = night.date,
        .room = night.room,
        .settings = inputs.house().room_or_default(night.room),
        .bounds = guard::price_bounds(inputs.house(), night.room).in_whole_euros(),
        .event = event == inputs.events.end() ? nullptr : &*event,
        .demand = inputs.demand_on(night.date),
        .stock = stock,
        .pace = stock ? std::optional(pace_figures(inputs, night.date, *stock)) : std::nullopt,
        .ist = own.price_on(night),
        .soll_prev = own.last_price_on(night),
        .town = *context.market.figures_for(context.market.town(), night),
        .area = rivals.figures_for(area, night).comparable,
        .compset = rivals.figures_for(compset, night).comparable,
        .yesterday = history.days_ago(1, night),
        .week_ago = history.days_ago(7, night),
        .last_year = history.closed({night.date - kDaysToLastYear, night.room}),
    });
    if (!written) return written;
  }
  return {};
}

}  // namespace

// Some columns have a default in place of null: `event_impact` is 1.0 without an event, and
// `sellable` is true while the stock is unknown. `is_weekend` covers ISO days 5 and 6, so Friday
// and Saturday but not Sunday. `quarter` rounds up by integer division: November gives (11 + 2) /
// 3 = 4. `floor` and `ceiling` are the guard's bounds in whole euros, whereas `own_floor` and
// `own_ceiling` come straight from the room's settings.
TableSpec night_table() {
  using R = const NightRow&;
  using Upcoming = Calendar::Upcoming;
  // A column that draws on demand or on houses beyond the town's comparable ones also has to be
  // named in `further_lists`, or a rule that reads it does not ask for those houses.
  return declare<NightRow>(
      {.name = "night", .primary_key = {"date", "room"}}, write_nights,
      {
          {"date", [](R r) { return r.date; }},
          {"room", [](R r) { return r.room; }},
          {"guests", [](R r) { return guests_of_class(r.room); }},
          {"weekday", [](R r) { return r.date.iso_weekday(); }},
          {"weekday_name", [](R r) { return weekday_name(r.date); }},
          {"is_weekend",
           [](R r) { return r.date.iso_weekday() == 5 || r.date.iso_weekday() == 6; }},
          {"day", [](R r) { return r.date.day(); }},
          {"month", [](R r) { return r.date.month(); }},
          {"year", [](R r) { return r.date.year(); }},
          {"quarter", [](R r) { return (r.date.month() + 2) / 3; }},
          {"week", [](R r) { return r.date.iso_week().week; }},
          {"day_of_year", [](R r) { return r.date.day_of_year(); }},
          {"days_in_month", [](R r) { return days_in_month(r.date); }},
          {"is_month_end", [](R r) { return (r.date + 1).day() == 1; }},
          {"lead", [](R r) { return r.date - r.inputs.today; }},
          {"today", [](R r) { return r.inputs.today; }},
          {"hour", [](R r) { return r.inputs.hour; }},

          {"event", [](R r) { return r.event ? std::optional(r.event->label) : std::nullopt; }},
          {"event_impact", [](R r) { return r.event ? r.event->impact : 1.0; }},
          {"holiday", [](R r) { return r.calendar.holiday_on(r.date); }},
          {"is_holiday", [](R r) { return r.calendar.holiday_on(r.date).has_value(); }},
          {"school_holiday", [](R r) { return r.calendar.is_school_holiday(r.date); }},
          {"is_bridge_day", [](R r) { return r.calendar.is_bridge_day(r.date); }},
          {"next_event", [](R r) { return of(r.calendar.next_event(r.date), &Upcoming::label); }},
          {"next_event_days",
           [](R r) { return of(r.calendar.next_event(r.date), &Upcoming::in_days); }},
          {"next_holiday",
           [](R r) { return of(r.calendar.next_holiday(r.date), &Upcoming::label); }},
          {"next_holiday_days",
           [](R r) { return of(r.calendar.next_holiday(r.date), &Upcoming::in_days); }},

          {"pressure", [](R r) { return r.demand.pressure; }},
          {"sold_out_share", [](R r) { return r.demand.sold_out_ratio; }},
          {"price_index", [](R r) { return r.demand.price_index; }},
          {"drift", [](R r) { return r.demand.competitor_drift; }},

          {"rooms_total", [](R r) { return of(r.stock, &Stock::total); }},
          {"rooms_free", [](R r) { return of(r.stock, &Stock::available); }},
          {"rooms_booked", [](R r) { return of(r.pace, &PaceFigures::booked); }},
          {"occupancy", [](R r) { return of(r.pace, &PaceFigures::occupancy); }},
          {"expected_occupancy", [](R r) { return of(r.pace, &PaceFigures::expected_occupancy); }},
          {"usual_occupancy", [](R r) { return of(r.pace, &PaceFigures::usual_occupancy); }},
          {"demand_left", [](R r) { return of(r.pace, &PaceFigures::demand_left); }},
          {"behind_curve", [](R r) { return of(r.pace, &PaceFigures::behind_curve); }},
          {"ahead_of_curve", [](R r) { return of(r.pace, &PaceFigures::ahead_of_curve); }},
          {"inventory_read_at", [](R r) { return of(r.stock, &Stock::read_at); }},
          {"free_yesterday", [](R r) { return r.yesterday.available; }},
          {"free_week_ago", [](R r) { return r.week_ago.available; }},
          {"pickup_1d", [](R r) { return r.pickup_since(r.yesterday); }},
          {"pickup_7d", [](R r) { return r.pickup_since(r.week_ago); }},
          {"rooms_set", [](R r) { return r.settings.count; }},
          {"sellable", [](R r) { return !r.stock || r.stock->available > 0; }},

          {"ist", [](R r) { return r.ist; }},
          {"rank_ist",
           [](R r) { return r.ist ? std::optional(r.town.every.rank_of(*r.ist)) : std::nullopt; }},
          {"ist_yesterday", [](R r) { return r.yesterday.ist; }},
          {"ist_week_ago", [](R r) { return r.week_ago.ist; }},
          {"soll_prev", [](R r) { return r.soll_prev; }},
          {"soll_yesterday", [](R r) { return r.yesterday.soll; }},
          {"standard", [](R r) { return if_set(r.settings.standard); }},
          {"floor", [](R r) { return r.bounds.floor; }},
          {"ceiling", [](R r) { return r.bounds.ceiling; }},
          {"own_floor", [](R r) { return r.settings.floor; }},
          {"own_ceiling", [](R r) { return r.settings.ceiling; }},
          {"cost", [](R r) { return r.settings.variable_cost; }},

          {"n", [](R r) { return r.town.comparable.size(); }},
          {"every_n", [](R r) { return r.town.every.size(); }},
          {"cheapest", [](R r) { return r.town.comparable.cheapest(); }},
          {"p10", [](R r) { return r.town.comparable.quantile(0.1); }},
          {"p25", [](R r) { return r.town.comparable.quantile(0.25); }},
          {"median", [](R r) { return r.town.comparable.median(); }},
          {"mean", [](R r) { return r.town.comparable.mean(); }},
          {"p75", [](R r) { return r.town.comparable.quantile(0.75); }},
          {"p90", [](R r) { return r.town.comparable.quantile(0.9); }},
          {"dearest", [](R r) { return r.town.comparable.dearest(); }},
          {"median_yesterday", [](R r) { return r.yesterday.median; }},
          {"median_week_ago", [](R r) { return r.week_ago.median; }},
          {"cheapest_yesterday", [](R r) { return r.yesterday.cheapest; }},
          {"area_n", [](R r) { return r.area.size(); }},
          {"area_median", [](R r) { return r.area.median(); }},
          {"area_cheapest", [](R r) { return r.area.cheapest(); }},
          {"compset_n", [](R r) { return r.compset.size(); }},
          {"compset_median", [](R r) { return r.compset.median(); }},
          {"compset_cheapest", [](R r) { return r.compset.cheapest(); }},

          {"last_year_date", [](R r) { return r.date - kDaysToLastYear; }},
          {"last_year_occupancy",
           [](R r) { return occupancy_of(r.last_year.available, r.last_year.total); }},
          {"last_year_ist", [](R r) { return r.last_year.ist; }},
          {"last_year_median", [](R r) { return r.last_year.median; }},
          {"last_year_cheapest", [](R r) { return r.last_year.cheapest; }},
      });
}

}  // namespace belvora::engine::rule::situation
