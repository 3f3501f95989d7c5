/*
 * Runs the searches round by round, storing the reads of one round while the next is being read.
 * Lanes put their reads into `unstored_`, which the following turn hands to the intake. A halt, an
 * error, a stop or a changed town is noticed between rounds. Whatever was read by then is still
 * stored, and the reason is recorded after that.
 */
#include "collect/read_market.h"

#include <algorithm>
#include <random>
#include <utility>

#include "collect/plan.h"
#include "logging/log.h"
#include "runtime/blocking.h"
#include "site/answers.h"

namespace belvora::collect {
namespace {

std::string_view text_of(site::Halt halt) {
  switch (halt) {
    case site::Halt::kPageCap: return "Die Höchstzahl an Seiten für ein Lesen ist erreicht.";
    case site::Halt::kRefused: return "Die Buchungsplattform hat die Suche abgelehnt.";
    case site::Halt::kSilent: return "Die Buchungsplattform antwortet nicht.";
  }
  std::unreachable();
}

// Both ends can be drawn, and the shortest pause must not exceed the longest.
std::chrono::milliseconds random_pause(const Timings& timings) {
  std::random_device entropy;
  std::uniform_int_distribution draw(timings.shortest_pause.count(), timings.longest_pause.count());
  return std::chrono::milliseconds(draw(entropy));
}

// Good for one run, as `run` moves the harvest out at its end.
class Reading {
 public:
  Reading(Job& job, Intake& intake)
      : job_(job), intake_(intake), pages_left_(job.settings->collection.max_pages_per_cycle) {}

  Task<Harvest> run(std::span<const site::Search> left) {
    bool after_far = false;
    while (!left.empty() && !has_ended()) {
      const Round round = next_round(left, job_.settings->collection, job_.today, pages_left_);
      left = left.subspan(round.size());
      // The browser reads a round while the one before is being stored.
      std::vector<Task<>> both;
      // The exchange empties `unstored_` before the lanes start to fill it, so storing and reading
      // work on separate lists.
      both.push_back(store(std::exchange(unstored_, {})));
      // Passes on whether the round before was far, and notes this one for the next turn. The
      // first far round therefore starts without a pause.
      both.push_back(read_unless_stopped(round, std::exchange(after_far, round.far)));
      co_await runtime::all(std::move(both));
      // Using the last page matters just when searches remain, and it does not replace a halt
      // found earlier.
      if (pages_left_ == 0 && !left.empty() && !halt_) halt_ = site::Halt::kPageCap;
    }
    // The last round has no later turn to store it.
    co_await store(std::exchange(unstored_, {}));
    co_await runtime::blocking([&] { record_end(!left.empty()); });
    co_return std::move(harvest_);
  }

 private:
  [[nodiscard]] bool has_ended() const {
    return halt_ || error_ || job_.stop.asked() || intake_.town_has_moved();
  }

  Task<> read_unless_stopped(const Round& round, bool pause) {
    // Needed beside the list of searches left: a round is taken off that list before it is read,
    // so a stop in the last round would otherwise look like a full run.
    cut_short_ = !co_await runtime::until(job_.stop.stop_asked(), read_round(round, pause));
  }

  Task<> read_round(const Round& round, bool pause) {
    // The pause lies inside the stoppable task, so a stop need not wait for it to pass.
    if (pause) {
      const auto span = random_pause(job_.context.timings);
      BV_DEBUG("pausing before the next later nights", {"pause_ms", span.count()});
      co_await runtime::sleep_for(span);
    }
    const std::size_t lanes = round.batches.size();
    if (const auto opened = co_await job_.site.open_lanes(lanes); !opened) {
      error_ = opened.error();
      co_return;
    }
    // Worked out before the batches start, since each lowers `pages_left_` as it finishes.
    const auto share = static_cast<std::uint32_t>(pages_left_ / lanes);
    std::vector<Task<>> batches;
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      batches.push_back(read_batch(lane, round.batches[lane], share));
    }
    co_await runtime::all(std::move(batches));
  }

  Task<> read_batch(std::size_t lane, std::span<const site::Search> searches, std::uint32_t pages) {
    // Taken before the batch is read, so no read is dated later than its data.
    const UtcTime begun = job_.context.clock.now();
    auto batch = co_await job_.site.read(lane, searches, pages);
    if (!batch) {
      error_ = batch.error();
      co_return;
    }
    // A refusal by one lane is not overwritten by another lane's halt, because `record_end`
    // reports it to the caller.
    if (batch->halt && halt_ != site::Halt::kRefused) halt_ = batch->halt;
    // There may be fewer reads than searches after a halt; `reads[i]` is taken to answer
    // `searches[i]`.
    for (std::size_t i = 0; i < batch->reads.size(); ++i) {
      model::ReadResult& read = batch->reads[i];
      read.id = ++harvest_.load.searches;
      read.read_at = begun;
      harvest_.load.bytes += read.bytes;
      if (read.challenge) ++harvest_.load.challenges;
      // Stops at zero, as the unsigned count would wrap: 3 left and 5 tries leave 0.
      pages_left_ -= std::min(pages_left_, read.tries);
      unstored_.push_back({searches[i], std::move(read)});
    }
  }

  // Reads that do not land are counted as failed and left out of the harvest.
  Task<> store(std::vector<Read> reads) {
    co_await runtime::blocking([&] {
      for (Read& read : reads) {
        const bool landed = intake_.keep(read.search, read.result);
        job_.context.activity.count_search(read.search.night, !landed);
        if (landed) harvest_.landed.push_back(std::move(read));
      }
    });
  }

  // One reason is recorded, an error before a halt and a halt before a stop. A stop that came when
  // everything had been read is not recorded, as nothing is missing.
  void record_end(bool searches_left) {
    harvest_.refused = halt_ == site::Halt::kRefused;
    if (error_) {
      BV_WARN("the booking site could not be read", {"error", *error_});
      // A refusal can also arrive as an error instead of a halt.
      harvest_.refused |= error_->code() == site::kRefusedCode;
      intake_.fail(*error_);
    } else if (halt_) {
      BV_WARN("reading ended early", {"reason", *halt_});
      intake_.end_early(std::string(text_of(*halt_)));
    } else if (job_.stop.asked() && (searches_left || cut_short_)) {
      BV_INFO("reading was stopped");
      intake_.end_early(std::string(kStoppedText));
    }
  }

  Job& job_;
  Intake& intake_;
  std::uint32_t pages_left_;
  // Reads of the latest round, waiting for the next call of `store`.
  std::vector<Read> unstored_;
  /// The storing thread touches only `landed`, and the reading branches only `load`.
  Harvest harvest_;
  std::optional<site::Halt> halt_;
  std::optional<Error> error_;
  bool cut_short_ = false;
};

}  // namespace

Task<Harvest> read_market(Job& job, std::span<const site::Search> searches, Intake& intake) {
  Reading reading(job, intake);
  // Awaited here because the task refers to `reading`, which has to outlive it.
  co_return co_await reading.run(searches);
}

}  // namespace belvora::collect
