/*
 * Moves reads between this computer and the platform. Going up, a few workers empty one shared
 * list. Coming down, the listing is narrowed to reads that add something to the local ledger, and
 * these are downloaded in small groups, handed to an `Intake` in order of age and priced when it
 * closes. The place reached in the listing is saved last, and just when the report has no error,
 * so a failed run sees the same entries again.
 */
#include "collect/kept_reads.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "cloud/reads.h"
#include "collect/plan.h"
#include "logging/log.h"
#include "runtime/blocking.h"
#include "signals/signals.h"
#include "site/answers.h"
#include "store/queries/kv.h"
#include "store/queries/market.h"
#include "store/store.h"

namespace belvora::collect {
namespace {

namespace queries = store::queries;

// The number of upload workers, and the size of a download group.
constexpr std::size_t kTransfersAtOnce = 4;
/// As far ahead as a collection can be asked to read.
constexpr int kFarthestNight = 500;

/// A set names its town too, since a client may move its market to another.
std::string set_prefix(const site::Destination& destination) {
  // The colon ends the id, so the prefix `12:` does not match a set of town 123.
  return destination.id + ':';
}

// One of several workers on the same `left`. There is no await between the check, the move and the
// pop, so workers resumed on one thread take different reads.
Task<> upload_until_failure(const Job& job, std::vector<Read>& left) {
  while (!left.empty()) {
    Read read = std::move(left.back());
    left.pop_back();
    // Built before `read.result` is moved away, since `read_at` comes from it.
    const cloud::ReadRef ref{.night = read.search.night,
                             .guests = read.search.guests,
                             .set = set_prefix(job.destination) + houses_key(read.search.houses),
                             .read_at = util::rfc3339(read.result.read_at.value_or(UtcTime{}))};
    const auto put = co_await cloud::put_read(job.context.platform, ref, std::move(read.result));
    if (!put) {
      BV_WARN("a read could not be kept for the other computers yet", {"error", put.error().text},
              {"night", ref.night});
      // Emptying the shared list also ends the other workers, once the upload each is busy with is
      // done.
      left.clear();
    }
  }
}

// `search` and `read_at` are parsed from `ref`, so a read can be judged and sorted before it is
// downloaded.
struct KeptRead {
  cloud::ReadRef ref;
  site::Search search;
  UtcTime read_at;
};

/// What this computer has of the market.
struct Holdings {
  std::vector<model::LedgerRead> ledger;
  /// Where the last listing that was taken whole left off.
  std::optional<std::string> since;
};

Result<Holdings> read_holdings(sqlite::Connection& db, Date today) {
  Holdings holdings;
  holdings.ledger = BV_TRY(queries::reads_ledger(db, today, today + kFarthestNight));
  // A market that was cleared needs everything again.
  if (!holdings.ledger.empty()) {
    holdings.since = BV_TRY(queries::kv_get(db, queries::kMarketTakenAtKey));
  }
  return holdings;
}

// Sets the kept read against local reads of its night that are at least as recent; an equal time
// counts for the local one. With a kept read of 10:00 for two houses and a local one of 11:00 that
// lists one of them, the other house is still news. Older local reads have no say.
bool is_news(const KeptRead& kept, std::span<const model::LedgerRead> ledger) {
  std::vector<model::LedgerRead> as_new;
  std::ranges::copy_if(ledger, std::back_inserter(as_new), [&](const model::LedgerRead& read) {
    return read.stay_date == kept.search.night && read.fetched_at >= kept.read_at;
  });
  return !is_covered(kept.search, as_new);
}

/// The oldest first, so that of two reads of one night the newer one prevails.
std::vector<KeptRead> worth_taking(std::span<const cloud::ReadRef> listed, const Job& job,
                                   std::span<const model::LedgerRead> ledger) {
  const std::string prefix = set_prefix(job.destination);
  std::vector<KeptRead> wanted;
  for (const auto& ref : listed) {
    // This check also makes the `substr` below valid, as it cuts off exactly this prefix.
    if (ref.guests != kGuests || !ref.set.starts_with(prefix)) continue;
    if (ref.night < job.today || ref.night > job.today + kFarthestNight) continue;
    const auto houses = model::filter_from_houses_key(ref.set.substr(prefix.size()));
    const auto read_at = util::parse_rfc3339(ref.read_at);
    // An entry whose houses or time cannot be parsed is passed over and does not fail the run.
    if (!houses || !read_at) continue;
    KeptRead kept{ref, {ref.night, ref.guests, *houses}, *read_at};
    if (is_news(kept, ledger)) wanted.push_back(std::move(kept));
  }
  // Night and set break ties, so the order does not depend on that of the listing.
  std::ranges::sort(wanted, {}, [](const KeptRead& kept) {
    return std::tie(kept.read_at, kept.ref.night, kept.ref.set);
  });
  return wanted;
}

// `out` must stay in place until the task ends. A failed download leaves its error there for
// `take_all` to record.
Task<> download(const Job& job, const KeptRead& kept, cloud::Outcome<model::ReadResult>& out) {
  out = co_await cloud::download_read(job.context.platform, kept.ref);
  if (!out) co_return;
  // The listed time stands in when the result carries none.
  out->read_at = out->read_at.value_or(kept.read_at);
  site::screen_read(*out, kept.search, job.destination);
}

/// Gives the number of reads that have landed. A platform that fails a whole group is not asked on.
Task<std::size_t> take_all(const Job& job, std::span<const KeptRead> left, Intake& intake) {
  std::size_t landed = 0;
  while (!left.empty()) {
    const auto group = left.first(std::min(left.size(), kTransfersAtOnce));
    left = left.subspan(group.size());
    // Sized before the downloads start, because each holds a reference to its own slot; growing
    // the vector later would leave these dangling.
    std::vector<cloud::Outcome<model::ReadResult>> reads(group.size());
    std::vector<Task<>> downloads;
    for (std::size_t i = 0; i < group.size(); ++i) {
      downloads.push_back(download(job, group[i], reads[i]));
    }
    // A stop drops the whole group, even downloads that have finished. Groups stored earlier stay
    // in the snapshot.
    if (!co_await runtime::until(job.stop.stop_asked(), runtime::all(std::move(downloads)))) {
      intake.end_early(std::string(kStoppedText));
      break;
    }
    // Downloads may finish in any order, but they are stored in the order of the group, which
    // keeps the oldest first.
    co_await runtime::blocking([&] {
      for (std::size_t i = 0; i < group.size(); ++i) {
        // One failed download does not hold back the rest of its group, yet its reason is recorded
        // with the intake.
        if (!reads[i]) intake.end_early(reads[i].error().text);
        if (reads[i] && intake.keep(group[i].search, *reads[i])) ++landed;
      }
    });
    if (std::ranges::none_of(reads, [](const auto& read) { return read.has_value(); })) break;
  }
  co_return landed;
}

// Missing areas are logged and do not stop the run, whereas a snapshot that cannot be opened ends
// it.
Task<Result<model::CollectionReport>> store_and_price(Job& job, std::span<const KeptRead> wanted) {
  co_await job.settle_orphans();
  if (const auto areas = co_await job.learn_areas(); !areas) {
    BV_WARN("could not learn the town's areas", {"error", areas.error()});
  }
  std::vector<site::Search> searches;
  for (const auto& kept : wanted) searches.push_back(kept.search);
  auto intake = BV_CO_TRY(co_await runtime::blocking(
      [&] { return Intake::open(job.context, job.destination.id, searches); }));

  const std::size_t landed = co_await take_all(job, wanted, intake);
  // Reached after a stop or a failed download too, since `take_all` tells the intake of these and
  // returns normally. What landed before is thus still closed properly.
  auto report = co_await runtime::blocking([&] { return intake.close(); });
  report.load.shared = landed;
  BV_INFO("taken what the reading computer kept", {"reads", landed},
          {"nights", report.nights_landed});
  co_return report;
}

}  // namespace

Task<> keep_reads(const Job& job, std::vector<Read> reads) {
  if (!job.context.platform.has_credential()) co_return;
  // Uploads take from the back, and the nearest nights matter most.
  std::ranges::reverse(reads);
  std::vector<Task<>> uploads;
  for (std::size_t i = 0; i < kTransfersAtOnce; ++i) {
    // The workers refer to the coroutine's own copy of `reads`, not to a list of the caller.
    uploads.push_back(upload_until_failure(job, reads));
  }
  // What was read before a stop is still worth having, so only a further stop ends this.
  const auto stop = job.context.signals.stop.mark();
  co_await runtime::until(stop.stop_asked(), runtime::all(std::move(uploads)));
}

Task<Result<model::CollectionReport>> take_kept(Job& job) {
  store::Store& store = job.context.store;
  const auto holdings = BV_CO_TRY(co_await runtime::blocking(
      [&] { return store.with_reader([&](auto& db) { return read_holdings(db, job.today); }); }));
  const auto listing = co_await cloud::fetch_reads(job.context.platform, holdings.since, job.stop);
  // The outer layer is empty after a stop, the inner one holds the platform's error.
  if (!listing) co_return fail(Error(std::string(kStoppedText)));
  if (!*listing) co_return fail(Error(listing->error().text).context("listing the kept reads"));

  const cloud::Answer& answer = **listing;
  const auto wanted = worth_taking(answer.reads, job, holdings.ledger);
  // Stands when nothing is wanted: no snapshot is opened, and the place in the listing can still
  // move on.
  model::CollectionReport report{.status = std::string(util::word_of(model::SnapshotStatus::kOk))};
  if (!wanted.empty()) report = BV_CO_TRY(co_await store_and_price(job, wanted));
  // Must come before the place is saved. Otherwise the next call would list from beyond the reads
  // that failed; those that did land are sorted out by `is_news`.
  if (report.error) co_return fail(Error(*report.error).context("taking the kept reads"));

  if (answer.next != holdings.since) {
    BV_CO_TRY(co_await runtime::blocking([&] {
      return queries::kv_set(*store.lock_writer(), queries::kMarketTakenAtKey, answer.next);
    }));
  }
  co_return report;
}

}  // namespace belvora::collect
