/*
 * Carries out one transfer: it signs in, reads what the hotel system holds, plans, writes the
 * prices and has nights without a price closed. All steps of Run fill the same report_, which is
 * summarized last. Reading precedes planning because newly stored prices and stock can call for a
 * reprice, whose recommendations the plan then uses. Trouble with one house becomes a note, often
 * a setback too, and the other houses go on; an error from begin or from planning ends the
 * transfer without a report. A stop takes effect between houses, not within one.
 */
#include "pms/transfer.h"

#include <algorithm>
#include <utility>

#include "logging/log.h"
#include "pms/accounts.h"
#include "pms/holdings.h"
#include "pms/logins.h"
#include "pms/plan.h"
#include "pms/sending.h"
#include "runtime/blocking.h"

namespace belvora::pms {
namespace {

using config::HotelConfig;
using link::LinkRecord;

/// A house whose grid was read.
struct ReadHouse {
  // The references borrow from the link records and from the run's sessions, which must both
  // outlive this. They also make the struct movable but not assignable, so a vector of it can grow
  // but not be sorted or erased from.
  const HotelConfig& hotel;
  const link::Link& link;
  const Scope& scope;
  Session& session;
  Grid grid;
};

// Counts today as the first night and treats a horizon below 1 as 1: 30 days end at today plus 29,
// and 0 days end today.
Date horizon_end(const config::Config& config, Date today) {
  return today + std::max<int>(config.market.horizon_days, 1) - 1;
}

/// One transfer, from its sign-ins to its report.
class Run {
 public:
  Run(const Context& context, const config::Config& config, std::optional<TransferScope> scope,
      signals::StopMark stop)
      : context_(context), config_(config), scope_(std::move(scope)), stop_(stop) {}

  // Call it once, since it moves report_ out at the end.
  Task<Result<Report>> run() {
    BV_CO_TRY(begin());
    // Closing the sessions is tied to the whole of read_plan_write, so its early returns need no
    // closing of their own.
    BV_CO_TRY(co_await runtime::finally(read_plan_write(), close_sessions(sessions_)));
    // In a dry run `written` holds changes that were merely worked out, so there is nothing new to
    // price from.
    if (!config_.pms.dry_run && !report_.written.empty()) {
      co_await reprice("Neu bewerten nach dem Schreiben fehlgeschlagen");
    }
    co_return summarize_report(std::move(report_), config_.pms.dry_run, context_.clock.now());
  }

 private:
  Result<> begin() {
    if (!transfer_ready(config_)) return fail(kNotReady);
    report_.started_at = context_.clock.now();
    report_.from = context_.clock.today();
    report_.to = horizon_end(config_, report_.from);
    if (scope_) {
      // The scope can narrow the span but not widen it: one from yesterday to tomorrow leaves
      // today and tomorrow. One that lies wholly in the past or beyond the horizon leaves `from`
      // after `to` and fails below.
      report_.from = std::max(report_.from, scope_->from);
      report_.to = std::min(report_.to, scope_->to);
    }
    if (report_.from > report_.to) return fail("keine Nacht im Zeitraum");
    return {};
  }

  Task<Result<>> read_plan_write() {
    // Must stay declared before `houses`, whose entries refer into these records.
    const auto records = co_await link_accounts(context_, config_, sessions_);
    std::vector<ReadHouse> houses;
    for (const LinkRecord& record : records) {
      if (stopped()) co_return Result<>();
      if (scope_ && record.hotel.key() != scope_->property) continue;
      if (auto house = co_await read_house(record)) houses.push_back(*std::move(house));
    }
    if (stopped()) co_return Result<>();
    // read_house notes a setback whenever it gives no house, so getting here without one means
    // that no record matched the scope.
    if (scope_ && houses.empty() && !report_.setback) report_.setback = "the house is not active";

    // Has to happen before planning, which reads the newest recommendations. If it fails, that is
    // only noted and planning goes on with those in the store.
    if (!scope_ && learnt_something_) {
      co_await reprice("Neu bewerten nach dem Lesen der Belegung fehlgeschlagen");
    }
    // Covers all houses before the first write, so an error here, such as too many prices, leaves
    // every house untouched.
    Plan plan = BV_CO_TRY(co_await runtime::blocking([&] { return plan_within_limit(); }));
    // Assigned, not appended, so it must come before write_house, which adds the changes blocked
    // on the second look.
    report_.blocked = std::move(plan.blocked);
    for (const ReadHouse& house : houses) note_link_problems(house);

    for (const ReadHouse& house : houses) {
      if (stopped()) break;
      co_await write_house(house, plan.changes);
      // Runs even if write_house failed or had nothing to send. A scoped transfer leaves the
      // opening and closing of nights alone.
      if (house.grid.editable && !scope_) co_await close_nights(house);
    }
    co_return Result<>();
  }

  Task<std::optional<ReadHouse>> read_house(const LinkRecord& record) {
    const HotelConfig& hotel = record.hotel;
    if (!record.session || !record.scope) {
      const std::string& message = record.link.message;
      // Ends the message in exactly one full stop: "Kein Zugang..." becomes "Kein Zugang." For an
      // empty message the search gives npos, which plus 1 wraps to 0, so just the full stop
      // remains.
      note_setback(hotel, message.substr(0, message.find_last_not_of('.') + 1) + ".");
      // Stored prices are dropped only when there was no session. With a session but no scope, or
      // after a failed read below, they stay.
      if (!record.session) co_await runtime::blocking([&] { forget_prices(hotel); });
      co_return std::nullopt;
    }

    // Entered before the read, so a house whose read fails is listed too.
    report_.houses.push_back(hotel.name);
    Session& session = *sessions_[*record.session];
    auto grid = co_await session.read_grid(report_.from, report_.to, *record.scope);
    if (!grid) {
      BV_ERROR("could not read the hotel system", {"house", hotel.name}, {"error", grid.error()});
      note_setback(hotel, grid.error().chain());
      co_return std::nullopt;
    }
    ReadHouse house{hotel, record.link, *record.scope, session, *std::move(grid)};
    // The lambda can borrow `house`, as this coroutine and its frame wait until the work is done.
    co_await runtime::blocking([&] {
      keep_prices(house);
      keep_stock(house);
    });
    co_return house;
  }

  void forget_prices(const HotelConfig& hotel) const {
    if (const auto forgotten = forget_ist(context_.store, hotel); !forgotten) {
      BV_WARN("could not forget a house's IST", {"error", forgotten.error()});
    }
  }

  // Serves both the prices read at the start and those that a write reports back; in both cases
  // the span is that of the grid, not that of `cells`.
  [[nodiscard]] Result<std::size_t> store_cells(const ReadHouse& house,
                                                const std::vector<NightPrice>& cells) const {
    return store_ist(context_.store, house.hotel, cells, house.grid.from, house.grid.last,
                     context_.clock.now());
  }

  void keep_prices(const ReadHouse& house) {
    if (const auto stored = store_cells(house, house.grid.cells)) {
      BV_INFO("read what the hotel system charges", {"house", house.hotel.name},
              {"nights", *stored});
      // Storing zero nights does not count, so an empty grid causes no reprice.
      learnt_something_ |= *stored > 0;
    } else {
      note(house.hotel, "IST-Preise nicht gespeichert — " + stored.error().chain());
    }
  }

  void keep_stock(const ReadHouse& house) {
    const HotelConfig& hotel = house.hotel;
    const UtcTime now = context_.clock.now();
    if (const auto stored = store_stock(context_.store, hotel, house.grid.stock, now)) {
      BV_INFO("read the hotel system's availability", {"house", hotel.name}, {"nights", *stored});
      report_.inventory_nights += *stored;
      learnt_something_ |= *stored > 0;
    } else {
      note(hotel, "Belegung nicht gespeichert — " + stored.error().chain());
    }
    // Stored apart from the class stock: a failure of either is noted without holding up the
    // other, and this one does not influence learnt_something_.
    if (const auto stored = store_unit_stock(context_.store, hotel, house.link, house.grid, now);
        !stored) {
      note(hotel,
           "Belegung der weiteren Zimmerarten nicht gespeichert — " + stored.error().chain());
    }
  }

  // Two kinds of failure end as notes and never fail the transfer: an exception, which `catching`
  // turns into the outer error, and an error that the pricing pass itself returns, told after the
  // text in `failed`.
  Task<> reprice(std::string_view failed) {
    const auto pass =
        co_await runtime::catching(runtime::blocking([&] { return context_.reprice(); }));
    if (!pass) {
      report_.notes.push_back("Neu bewerten abgebrochen — " + pass.error().text);
    } else if (!*pass) {
      report_.notes.push_back(fmt::format("{} — {}", failed, pass->error().chain()));
    }
  }

  [[nodiscard]] Result<Plan> plan_within_limit() const {
    Plan plan = BV_TRY(plan_changes(context_.store, config_, context_.clock),
                       "working out which prices to send");
    // plan_changes always plans the full horizon, so a scoped span is cut out here, before the
    // count is checked.
    const auto outside_span = [&](const Change& change) {
      return change.date < report_.from || change.date > report_.to;
    };
    std::erase_if(plan.changes, outside_span);
    std::erase_if(plan.blocked, outside_span);
    // Counts prices, not nights, over all houses together and before any comparison with the grid.
    // One night with three classes counts as three, even if those prices are right already.
    if (plan.changes.size() > config_.pms.max_nights_per_run) {
      return fail("{} Preise wären zu ändern, erlaubt sind {}; nichts wurde geschrieben",
                  plan.changes.size(), config_.pms.max_nights_per_run);
    }
    return plan;
  }

  void note_link_problems(const ReadHouse& house) {
    for (const link::RoomLink& room : house.link.rooms) {
      // A problem hides the comparison of room counts. Without one, 12 rooms here and 10 there are
      // noted, while 0 there raises no note.
      if (room.problem) {
        note(house.hotel, fmt::format("{} - {}", room.label, *room.problem));
      } else if (room.rooms_there != 0 && room.rooms_there != room.rooms_here) {
        note(house.hotel,
             fmt::format("{} - hier {} Zimmer, im Hotelprogramm {} ({})", room.label,
                         room.rooms_here, room.rooms_there, util::join(room.categories, ", ")));
      }
    }
    for (const std::string& category : house.link.unpriced) {
      note(house.hotel, fmt::format("Kategorie {} bekommt keinen Preis - als weitere Zimmerart "
                                    "anlegen, wenn sie verkauft wird",
                                    category));
    }
  }

  // Takes the changes of all houses by value, because it strikes out those of the others. An error
  // ends here as a setback, so the caller goes on to the next house.
  Task<> write_house(const ReadHouse& house, std::vector<Change> changes) {
    const std::string key = house.hotel.key();
    std::erase_if(changes, [&](const Change& change) { return change.property_key != key; });
    if (changes.empty()) co_return;
    if (const auto written = co_await write_changes(house, changes); !written) {
      BV_ERROR("the transfer stopped", {"house", house.hotel.name}, {"error", written.error()});
      note_setback(house.hotel, written.error().chain());
    }
  }

  Task<Result<>> write_changes(const ReadHouse& house, const std::vector<Change>& changes) {
    // Checked in a dry run too, so a read-only house with planned changes gives a setback instead
    // of prices that would be written.
    if (!house.grid.editable) {
      co_return fail(Error(house.grid.read_only.value_or("die Preise sind schreibgeschützt")));
    }
    const auto sent = changes_to_send(house, changes);
    // Also the way out of each dry run, for which changes_to_send returns nothing.
    if (sent.empty()) co_return Result<>();

    // `sent` is kept beside the items, which are moved away, because record_outcome and
    // missing_rate_notes still need the full changes.
    std::vector<NightPrice> items(sent.size());
    std::ranges::transform(sent, items.begin(), item_of);
    const auto outcome = BV_CO_TRY(co_await house.session.write_prices(
        std::move(items), config_.pms.same_price_all_occupancies, house.scope));

    const auto kept = co_await runtime::blocking([&] { return store_cells(house, outcome.cells); });
    // Only logged: the prices have been sent by now, and the outcome must still reach the report.
    if (!kept) {
      BV_WARN("could not keep what the hotel system holds as the IST", {"error", kept.error()});
    }
    record_outcome(sent, outcome, report_);
    for (const auto& line : missing_rate_notes(sent, outcome)) note_setback(house.hotel, line);
    co_return Result<>();
  }

  /// Reports the changes that are held back and, in a dry run, all others too.
  std::vector<Change> changes_to_send(const ReadHouse& house, const std::vector<Change>& planned) {
    std::vector<Change> to_send;
    for (const Change& plan : planned) {
      Change change = ready_to_send(plan, house.grid, house.hotel, config_.pms);
      if (change.blocked) {
        report_.blocked.push_back(std::move(change));
      } else if (!config_.pms.dry_run) {
        // Outside a dry run, a price that already matches is sent as well; the outcome then
        // supplies the unchanged count.
        to_send.push_back(std::move(change));
      } else if (change.from == change.to) {
        // An empty `from` equals no price, so a night that the grid shows no price for counts as
        // one that would be written.
        ++report_.unchanged;
      } else {
        report_.written.push_back(std::move(change));
      }
    }
    return to_send;
  }

  Task<> close_nights(const ReadHouse& house) {
    const HotelConfig& hotel = house.hotel;
    // Told of the dry run instead of being skipped, so that the report can say what would be
    // closed or opened.
    const auto outcome = co_await house.session.close_nights(
        report_.to, config_.market.horizon_days, house.scope, config_.pms.dry_run);
    if (!outcome) {
      BV_ERROR("closing the nights without a price failed", {"house", hotel.name},
               {"error", outcome.error()});
      note(hotel, "Nächte ohne Preis nicht gesperrt — " + outcome.error().chain());
      co_return;
    }
    report_.closed += outcome->closed;
    report_.opened += outcome->opened;
    // The closed and opened nights add up over the houses, but this is the number from the last
    // house that gave one.
    if (outcome->bookable_days) report_.bookable_days = outcome->bookable_days;
    if (outcome->failed > 0) {
      note(hotel,
           fmt::format(
               "{} Nächte ließen sich nicht sperren oder öffnen - bitte im Hotelprogramm prüfen",
               outcome->failed));
    }
    for (const std::string& line : outcome->notes) note(hotel, line);
  }

  /// Whether the user has pressed stop, which it then notes.
  bool stopped() {
    // Each call that returns true adds the note again, so a caller must leave at once and not ask
    // a second time.
    if (!stop_.asked()) return false;
    report_.notes.emplace_back(
        "Angehalten: was bis dahin eingetragen war, bleibt; der Rest kommt beim nächsten "
        "Synchronisieren.");
    mark_setback();
    return true;
  }

  void note(const HotelConfig& hotel, std::string_view line) {
    report_.notes.push_back(fmt::format("{}: {}", hotel.name, line));
  }

  void note_setback(const HotelConfig& hotel, std::string_view line) {
    note(hotel, line);
    mark_setback();
  }

  // Keeps the first setback and ignores later ones. It copies the newest note, so call it right
  // after adding one; `notes` must not be empty.
  void mark_setback() {
    if (!report_.setback) report_.setback = report_.notes.back();
  }

  const Context& context_;
  const config::Config& config_;
  // Without it, the transfer covers all linked houses and the whole horizon.
  const std::optional<TransferScope> scope_;
  const signals::StopMark stop_;

  // Filled by link_accounts; a record's `session` is an index into it.
  Sessions sessions_;
  Report report_;
  /// Prices or stock were stored, so the target prices may be out of date.
  bool learnt_something_ = false;
};

}  // namespace

Task<Result<Report>> transfer(const Context& context, const config::Config& config,
                              std::optional<TransferScope> scope, signals::StopMark stop) {
  // The Run lives in this coroutine's frame, hence the co_await: handing back run.run() directly
  // would leave its task with a destroyed Run. It keeps references to `context` and `config`, so
  // the caller must hold both until the task is done.
  Run run(context, config, std::move(scope), stop);
  co_return co_await run.run();
}

}  // namespace belvora::pms
