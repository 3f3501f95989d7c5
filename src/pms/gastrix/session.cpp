/*
 * Reads an account's price pages into `pages_` and works from them: writing and closing start from
 * the pages of the last read and replace a page with the answer to its save. Closing first sets
 * the booking horizon, then makes sure that the pages have closed boxes, and only then changes the
 * boxes that differ. It goes by the prices on the held pages, so closing after writing follows the
 * new prices.
 */
#include "pms/gastrix/session.h"

#include <algorithm>
#include <iterator>

#include "logging/log.h"
#include "pms/gastrix/price_writer.h"

namespace belvora::pms::gastrix {
namespace {

constexpr std::size_t kMostPages = 400;
constexpr auto kNothingRead = "the horizon has not been read";
/// The value of "Sperren" with which every rate has a closed box on every day.
constexpr auto kClosedBoxesOn = "3";

/// The starts of the pages that follow `first` through the night `to`.
std::vector<Date> later_starts(const Window& first, Date to) {
  const auto days = std::ssize(first.dates);
  std::vector<Date> starts;
  // With 14 days on a first page from 1 May and `to` on 31 May, the starts are 15 and 29 May, and
  // the last page reaches beyond `to`. The added one counts the first page towards the limit.
  for (Date start = first.start() + days; start <= to && starts.size() + 1 < kMostPages;
       start = start + days) {
    starts.push_back(start);
  }
  return starts;
}

/// The boxes that differ from "open exactly when the night has a price and is within the horizon".
std::vector<Shut> boxes_to_change(const Window& view, Date last_night) {
  std::vector<Shut> shuts;
  for (const RateRow& row : view.rates) {
    if (!row.rate_id) continue;
    for (std::size_t day = 0; day < view.dates.size(); ++day) {
      const auto& [price, closed] = row.days[day];
      // True means closed. With 31 May as the last night, 1 June is closed even with a price, and
      // 30 May is closed only if it has none.
      const bool wanted = view.dates[day] > last_night || !price;
      // A cell without a box is passed over, as there is nothing to set.
      if (closed && *closed != wanted) shuts.push_back({*row.rate_id, view.dates[day], wanted});
    }
  }
  return shuts;
}

// Also counts for a dry run, where the box has not been changed.
void count_done(const Shut& shut, CloseOutcome& outcome) {
  ++(shut.closed ? outcome.closed : outcome.opened);
}

// A box counts as done only when the answered page shows it in the wanted state. Failures are
// counted and logged but not returned, so that the caller goes on with the other pages.
Task<> change_boxes(Site& site, Window& page, const std::vector<Shut>& shuts,
                    CloseOutcome& outcome) {
  auto saved = co_await site.send_window(page.start(), {}, shuts);
  if (!saved) {
    BV_ERROR("closing the nights without a price failed", {"window", page.start()},
             {"error", saved.error()});
    outcome.failed += shuts.size();
    co_return;
  }
  page = *std::move(saved);
  for (const Shut& shut : shuts) {
    if (cell_at(page, shut.rate_id, shut.night).closed == shut.closed) {
      count_done(shut, outcome);
    } else {
      BV_ERROR("a night's closed box did not take", {"night", shut.night}, {"rate", shut.rate_id},
               {"closed", shut.closed});
      ++outcome.failed;
    }
  }
}

}  // namespace

Task<Result<std::vector<PmsObject>>> GastrixSession::read_structure() {
  return site_.read_structure(clock_.today());
}

Task<Result<Grid>> GastrixSession::read_grid(Date from, Date to, Scope scope) {
  // Only the first page tells how many days a page has.
  const std::vector first{from};
  auto pages = BV_CO_TRY(co_await site_.read_windows(first), "reading the prices from {}", from);
  const auto starts = later_starts(pages.front(), to);
  auto rest = BV_CO_TRY(co_await site_.read_windows(starts), "reading the rest of the horizon");
  std::ranges::move(rest, std::back_inserter(pages));
  // Replaced only after both reads have succeeded; a failed read leaves the former pages for
  // writing and closing.
  pages_ = std::move(pages);

  std::size_t days = 0;
  for (const Window& page : pages_) days += page.dates.size();
  BV_INFO("read the hotel system's grid", {"windows", pages_.size()}, {"days", days});
  co_return grid_of(pages_, scope);
}

Task<Result<WriteOutcome>> GastrixSession::write_prices(std::vector<NightPrice> items,
                                                        bool same_price_all_occupancies,
                                                        Scope scope) {
  if (pages_.empty()) co_return fail(kNothingRead);
  PriceWriter writer(site_, scope, same_price_all_occupancies);
  // Every page gets the whole list and picks the items of its own nights. An item whose night is
  // on no page appears in no list of the outcome.
  for (Window& page : pages_) co_await writer.write(page, items);

  WriteOutcome outcome = std::move(writer).outcome();
  // Built after the last save, from the pages as the writer left them.
  outcome.cells = grid_of(pages_, scope).cells;
  co_return outcome;
}

Task<Result<CloseOutcome>> GastrixSession::close_nights(Date last_night, std::uint16_t horizon_days,
                                                        Scope scope, bool dry_run) {
  if (pages_.empty()) co_return fail(kNothingRead);
  CloseOutcome outcome;
  // The flag is set before the attempt, so a failed attempt or a dry run also uses up the one try
  // of the session.
  if (!std::exchange(horizon_set_, true)) {
    co_await set_booking_horizon(horizon_days, dry_run, outcome);
  }
  // Without boxes there is nothing to compare. A dry run may not switch them on, so it ends here
  // with a note and with its counts at zero.
  if (!shows_closed_boxes(pages_)) {
    if (dry_run) {
      outcome.notes.emplace_back(
          "Sperren ist in Gastrix ausgeschaltet; die Übertragung schaltet es ein");
      co_return outcome;
    }
    // This has to come before the loop, because it reads `pages_` anew and the loop skips cells
    // that have no box.
    BV_CO_TRY(co_await switch_on_closed_boxes());
  }

  for (Window& page : pages_) {
    // The boxes are chosen from the narrowed view, but the full page is passed on, so that the
    // answer replaces it whole and other scopes can still use it.
    const auto shuts = boxes_to_change(narrow_window(page, scope), last_night);
    if (dry_run) {
      for (const Shut& shut : shuts) count_done(shut, outcome);
    } else if (!shuts.empty()) {
      co_await change_boxes(site_, page, shuts, outcome);
    }
  }
  if (outcome.closed + outcome.opened > 0) {
    BV_INFO("nights closed and opened by their price", {"closed", outcome.closed},
            {"opened", outcome.opened}, {"failed", outcome.failed});
  }
  co_return outcome;
}

Task<> GastrixSession::set_booking_horizon(std::uint16_t days, bool dry_run,
                                           CloseOutcome& outcome) {
  // In a dry run the last argument is false, yet a reported change still fills `bookable_days`.
  const auto changed = co_await site_.set_setting("/Einstellungen/allgemein", "book_days_in_future",
                                                  std::to_string(days), !dry_run);
  // A failure here becomes a note for the user, and the closing of nights goes on.
  if (!changed) {
    outcome.notes.push_back("„Buchbar bis“ nicht gesetzt — " + changed.error().chain());
  } else if (*changed) {
    BV_INFO("the hotel system is bookable as far as the horizon", {"days", days},
            {"dry_run", dry_run});
    outcome.bookable_days = days;
  }
}

Task<Result<>> GastrixSession::switch_on_closed_boxes() {
  BV_CO_TRY(co_await site_.set_setting("/Einstellungen/Raten", "dayprice_use_closed",
                                       kClosedBoxesOn, true),
            "switching on the nights' closed boxes (Einstellungen → Raten → Sperren)");
  BV_INFO("switched on the nights' closed boxes in the hotel system");

  // The same starts are read again, since the pages held so far were read without boxes.
  std::vector<Date> starts(pages_.size());
  std::ranges::transform(pages_, starts.begin(), &Window::start);
  pages_ = BV_CO_TRY(co_await site_.read_windows(starts),
                     "reading the grid again with its closed boxes");
  // That the setting was accepted does not prove that the boxes are there, so the new pages are
  // checked before any night is closed.
  if (!shows_closed_boxes(pages_)) {
    co_return fail(
        "Gastrix zeigt keine Sperren-Felder, auch nach dem Einschalten unter Einstellungen → "
        "Raten");
  }
  co_return Result<>();
}

Task<> GastrixSession::close() {
  return site_.close();
}

}  // namespace belvora::pms::gastrix
