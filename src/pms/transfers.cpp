/*
 * Runs price transfers, link checks and probes against the hotel system, and keeps the record of
 * the last transfer. `start` and `transfer_in_turn` obtain the `transfer_busy` hold in different
 * ways, one by refusing, the other by waiting, and hand it to `run_transfer_task`, which
 * transfers, stores the outcome in `last_`, gives the hold back and bumps the change revision.
 * `check_links` takes the same flag, while `probe` leaves it alone. Each operation works on the
 * settings snapshot that it took.
 */
#include "pms/transfers.h"

#include <map>
#include <tuple>
#include <utility>

#include "logging/log.h"
#include "pms/accounts.h"

namespace belvora::pms {
namespace {

constexpr auto kTaskName = "pms-sync";
/// Sending is the last step of the request that saved the prices, and is logged with it.
constexpr auto kHandPriceTarget = "belvora::server";

std::unexpected<Refusal> refuse(Refusal::Kind kind, std::string message) {
  return std::unexpected(Refusal{kind, std::move(message)});
}

// Three nights of one room that failed with the same error give one warning with `nights` 3; a
// different error for one of them gives a second warning.
void log_failed_changes(const Report& report) {
  std::map<std::tuple<std::string_view, std::string_view, std::string_view>, int> groups;
  for (const auto& [change, error] : report.failed) {
    ++groups[{change.property_name, change.unit ? change.unit->name : change.class_text(), error}];
  }
  for (const auto& [group, nights] : groups) {
    const auto& [house, room, error] = group;
    BV_WARN("prices that did not land", {"house", house}, {"room", room}, {"nights", nights},
            {"error", error});
  }
}

/// The summary of a transfer that brought all of its prices across.
Result<std::string> summary_if_sent(Result<Report> result) {
  auto report = BV_TRY(std::move(result));
  // A setback outranks single failed changes, and of those only the first error is quoted, since
  // `finish_transfer` has already logged them all in groups.
  if (report.setback) return fail(Error(*report.setback));
  if (!report.failed.empty()) return fail("{} ({})", report.summary, report.failed.front().error);
  return report.summary;
}

Task<signals::BusyFlag::Hold> take_when_clear(signals::BusyFlag& flag) {
  while (true) {
    // Waking up does not grant the flag: another task may take it first, and then this one waits
    // again.
    if (auto hold = flag.try_take()) co_return hold;
    co_await flag.wait_until_clear();
  }
}

std::optional<config::PmsLogin> first_login(const config::Config& config, std::string_view key) {
  for (const auto* hotel : config.active_hotels()) {
    if (!key.empty() && hotel->key() != key) continue;
    if (auto login = login_for_hotel(config.hotels, *hotel)) return login;
  }
  return std::nullopt;
}

}  // namespace

Transfers::Transfers(Context context, Surroundings surroundings)
    : context_(std::move(context)), around_(std::move(surroundings)) {}

Result<void, Refusal> Transfers::start() {
  if (!transfer_ready(*around_.settings.snapshot())) {
    return refuse(Refusal::Kind::kNoLogin, kNotReady);
  }
  // Taken before the task exists, so that the caller hears of a running transfer at once and two
  // calls cannot both start one.
  auto busy = around_.signals.transfer_busy.try_take();
  if (!busy) return refuse(Refusal::Kind::kBusy, "a transfer is already running");

  const auto stop = around_.signals.stop.begin_work();
  around_.runtime.spawn(kTaskName, [this, busy = std::move(busy), stop]() mutable -> Task<> {
    std::ignore = co_await run_transfer_task(std::move(busy), std::nullopt, stop);
    co_await recompute_status();
  });
  return {};
}

Task<> Transfers::transfer_after_collection() {
  co_await recompute_status();
  signals::Signals& signals = around_.signals;
  // The update is checked first: `exchange` clears the wish, which has to survive until a
  // collection after the update.
  if (signals.update_under_way || !signals.transfer_wanted.exchange(false)) co_return;

  if (const auto started = start()) {
    BV_INFO("new prices collected; sending them to the hotel system");
  } else if (started.error().kind == Refusal::Kind::kBusy) {
    // Puts back the wish that `exchange` has just cleared; without a login it stays cleared.
    signals.transfer_wanted = true;
  } else {
    BV_WARN("a transfer was asked for, but no hotel system login is stored");
  }
}

runtime::TaskHandle Transfers::send_hand_prices(TransferScope scope) {
  // Marked at the request rather than in the task, so that a stop pressed during the wait counts.
  const auto stop = around_.signals.stop.mark();
  return around_.runtime.spawn("pms-hand-prices", [this, scope = std::move(scope), stop] -> Task<> {
    if (const auto summary = summary_if_sent(co_await transfer_in_turn(scope, stop))) {
      BV_LOG(kInfo, kHandPriceTarget, "prices set by hand sent", {"summary", *summary});
    } else {
      BV_LOG(kWarn, kHandPriceTarget, "prices set by hand not sent", {"error", summary.error()});
    }
    co_await recompute_status();
  });
}

Task<Result<Report>> Transfers::transfer_in_turn(TransferScope scope, signals::StopMark stop) {
  // The outer value is missing after a stop, the inner one when the patience, 900 seconds by
  // default, ran out first.
  auto turn = co_await runtime::until(
      stop.stop_asked(), runtime::with_timeout(around_.hand_price_patience,
                                               take_when_clear(around_.signals.transfer_busy)));
  if (!turn || stop.asked()) co_return fail("stopped before its turn");
  if (!*turn) co_return fail("a transfer is still running");
  around_.signals.stop.begin_work();
  co_return co_await run_transfer_task(**std::move(turn), std::move(scope), stop);
}

Task<Result<Report>> Transfers::run_transfer_task(Hold busy, std::optional<TransferScope> scope,
                                                  signals::StopMark stop) {
  const auto config = around_.settings.snapshot();
  auto result = co_await transfer(context_, *config, std::move(scope), stop);
  // In this order, so that whoever sees the flag cleared, or is woken, finds the new record.
  finish_transfer(result);
  busy.reset();
  around_.signals.change_revision.bump();
  co_return result;
}

void Transfers::finish_transfer(const Result<Report>& result) {
  if (!result) {
    BV_ERROR("price transfer failed", {"error", result.error()});
    // Only the error changes, so the last report stays visible; after a success, `set` replaces
    // the whole record and thereby clears an older error.
    last_.with([&](LastTransfer& record) { record.last_error = result.error().chain(); });
    return;
  }
  BV_INFO("price transfer finished", {"summary", result->summary});
  log_failed_changes(*result);
  last_.set({.last = *result});
}

Task<Result<std::vector<link::Link>, Refusal>> Transfers::check_links() {
  const auto busy = around_.signals.transfer_busy.try_take();
  if (!busy) {
    co_return refuse(Refusal::Kind::kBusy, "Gerade läuft eine Übertragung; gleich noch einmal.");
  }
  around_.signals.stop.begin_work();
  const auto config = around_.settings.snapshot();
  Sessions sessions;
  co_return link::links_of(co_await runtime::finally(link_accounts(context_, *config, sessions),
                                                     close_sessions(sessions)));
}

Task<Result<std::string, Refusal>> Transfers::probe(ProbeBody body) {
  const auto config = around_.settings.snapshot();
  if (!transfer_ready(*config)) co_return refuse(Refusal::Kind::kNoLogin, kNotReady);
  const auto login = first_login(*config, body.property_key);
  if (!login) co_return refuse(Refusal::Kind::kNoLogin, "no credentials are stored for that hotel");
  auto credentials = co_await unseal_password(context_.sealer, *login);
  if (!credentials) {
    co_return refuse(Refusal::Kind::kFailed, "the stored password could not be decrypted");
  }
  auto page = co_await context_.adapter.probe(*config, *std::move(credentials), body.path);
  if (!page) co_return refuse(Refusal::Kind::kFailed, page.error().chain());
  co_return *std::move(page);
}

PmsStatus Transfers::status() const {
  const auto config = around_.settings.snapshot();
  // Read before the record: `run_transfer_task` stores the record before it clears the flag, so a
  // status that says not running already has the outcome.
  const bool running = around_.signals.transfer_busy.is_set();
  auto [last, last_error] = last_.get();
  return {running, transfer_ready(*config), config->pms.dry_run, std::move(last),
          std::move(last_error)};
}

std::vector<AdapterInfo> Transfers::adapters() const {
  return {context_.adapter.describe()};
}

Task<> Transfers::recompute_status() const {
  // Goes to the blocking pool, since the callback may block and would hold up a worker that other
  // tasks need.
  return runtime::blocking(around_.recompute_status);
}

}  // namespace belvora::pms
