/*
 * Checks the coroutine runtime and the tools built on it: time-outs, blocking work, shutdown,
 * locks, channels and signals. Much of it concerns cancellation, since a time-out or a shutdown
 * drops work that is waiting, and that work must neither lose a message, keep a lock nor skip its
 * cleanup. Very short time-outs provoke such moments, while waits of one hour stand for work that
 * must be cut short for the test to end.
 */
#include "runtime/runtime.h"

#include <latch>

#include "runtime/async_lock.h"
#include "runtime/broadcast.h"
#include "runtime/channel.h"
#include "runtime/wake_up.h"
#include "signals/signals.h"
#include "support/log_capture.h"
#include "support/testing.h"

namespace belvora::runtime {
namespace {

using namespace std::chrono_literals;
using testing::Optional;

Task<int> throw_after(Duration span) {
  co_await sleep_for(span);
  throw std::logic_error("a bug");
}

TEST(Runtime, ATimeOutNeverLosesAMessage) {
  constexpr int kMessages = 2000;
  Channel<int> channel(1);
  Runtime runtime;
  // The sender closes the channel after its last message; what is still queued must arrive before
  // the receiver sees the close.
  runtime.spawn("sender", [&]() -> Task<> {
    for (int i = 0; i < kMessages; ++i) co_await channel.send(i);
    channel.close();
  });
  const int received = runtime.block_on([&]() -> Task<int> {
    for (int count = 0;;) {
      // The outer optional is empty after a time-out, the inner one once the channel is closed. If
      // a cancelled receive had already taken a message, the next value would run ahead of count.
      const auto outcome = co_await with_timeout(5us, channel.receive());
      if (!outcome) continue;
      if (!*outcome) co_return count;
      EXPECT_EQ(**outcome, count++);
    }
  });
  EXPECT_EQ(received, kMessages);
}

TEST(Runtime, AnExceptionIsNeitherATimeOutNorAnError) {
  const test::LogCapture log;
  Runtime runtime;
  // The time-out cancels the sleep, so the throw behind it is not reached. With the spans swapped,
  // the exception passes through with_timeout unchanged.
  EXPECT_EQ(runtime.block_on(with_timeout(1ms, throw_after(1h))), std::nullopt);
  EXPECT_THROW(runtime.block_on(with_timeout(1h, throw_after(1ms))), std::logic_error);
  EXPECT_EQ(
      runtime.block_on(catching(blocking([] { throw std::logic_error("a bug"); }))).error().text,
      "a bug");
  // Joining a task that threw returns normally; the exception shows up only in the log.
  runtime.block_on(runtime.spawn("faulty", []() -> Task<> { co_await throw_after(0s); }).join());
  EXPECT_TRUE(log.contains(R"(panic task="faulty" payload="a bug")"));
}

TEST(Runtime, TryLeavesACoroutineAndDestroysWhatItHeld) {
  const auto answer = [](bool ok) -> Task<Result<std::string>> {
    co_await sleep_for(0s);
    // Forty characters exceed the short-string buffer of the common standard libraries, so the
    // string owns heap memory that must be freed when the coroutine is left early.
    co_return ok ? Result<std::string>(std::string(40, 'a')) : fail("no answer");
  };
  Runtime runtime;
  const auto joined = runtime.block_on([&]() -> Task<Result<std::string>> {
    co_return BV_CO_TRY(co_await answer(true)) + BV_CO_TRY(co_await answer(false), "asking again");
  });
  EXPECT_EQ(test::error_of(joined), "asking again: no answer");
}

TEST(Runtime, BlockingWorkNeverQueuesAndIsToldToStop) {
  constexpr int kJobs = 20;
  // The latch opens only when all 20 jobs have reached it, so a pool running fewer threads at once
  // would hang here.
  std::latch together(kJobs);
  Runtime runtime;
  std::vector<Task<>> jobs;
  while (jobs.size() < kJobs) jobs.push_back(blocking([&] { together.arrive_and_wait(); }));
  runtime.block_on(all(std::move(jobs)));

  const auto wait_for_stop = [](const std::stop_token& stop) {
    return test::eventually([&] { return stop.stop_requested(); });
  };
  // The time-out asks the work to stop but still waits for it and passes on its result, hence true
  // and not an empty optional.
  EXPECT_EQ(runtime.block_on(with_timeout(1ms, blocking(wait_for_stop))), true);
}

TEST(Runtime, ShutdownCancelsTasksAndLetsThemCleanUp) {
  signals::BusyFlag flag;
  bool cleaned = false;
  Runtime runtime;
  runtime.spawn("run", [&]() -> Task<> {
    const auto hold = flag.try_take();
    // Shutdown cancels the sleep, finally runs the cleanup, and the line after it must not be
    // reached. Leaving the coroutine destroys hold, which releases the flag.
    co_await finally(with_timeout(1h, sleep_for(1h)), blocking([&] { cleaned = true; }));
    ADD_FAILURE() << "a cancelled task went on";
  });
  ASSERT_TRUE(test::eventually([&] { return flag.is_set(); }));
  EXPECT_FALSE(flag.try_take());
  runtime.shutdown();
  EXPECT_TRUE(cleaned);
  EXPECT_FALSE(flag.is_set());
}

TEST(Runtime, ALockIsExclusiveAndForgetsACancelledWaiter) {
  AsyncLock lock;
  int count = 0;
  Runtime runtime;
  auto held = runtime.block_on(lock.lock());
  // The waiter gives up after 1 ms. If it stayed in the queue, the lock could later pass to it and
  // the adders would wait forever.
  EXPECT_FALSE(runtime.block_on(with_timeout(1ms, lock.lock())));
  std::vector<Task<>> endings;
  while (endings.size() < 20) {
    endings.push_back(runtime
                          .spawn("adder",
                                 [&]() -> Task<> {
                                   const auto guard = co_await lock.lock();
                                   // The sleep between reading and writing loses an increment as
                                   // soon as two adders hold the lock together, so the total would
                                   // fall short of 20.
                                   const int before = count;
                                   co_await sleep_for(10us);
                                   count = before + 1;
                                 })
                          .join());
  }
  held.reset();
  runtime.block_on(all(std::move(endings)));
  EXPECT_EQ(count, 20);
}

TEST(Runtime, SignalsSentWhileNobodyWaitsCountOnce) {
  WakeUp wake_up;
  signals::Revision revision;
  auto receiver = revision.subscribe();
  Runtime runtime;
  // Three notifications let one wait through and the next times out. The revision reports its
  // latest value, 3, in a single change.
  for (int i = 0; i < 3; ++i) {
    wake_up.notify();
    revision.bump();
  }
  runtime.block_on(wake_up.wait());
  EXPECT_FALSE(runtime.block_on(with_timeout(1ms, wake_up.wait())));
  EXPECT_EQ(runtime.block_on(receiver.changed()), 3U);
  EXPECT_FALSE(receiver.has_changed());
}

TEST(Runtime, ASlowListenerLearnsHowMuchItMissed) {
  Broadcast<int> broadcast(2);
  auto receiver = broadcast.subscribe();
  // With room for two, only 4 and 5 are kept. The first receive returns 4 with a count of 3
  // missed, and closing does not discard what is kept.
  for (int i = 1; i <= 5; ++i) broadcast.send(i);
  broadcast.close();
  Runtime runtime;
  EXPECT_THAT(runtime.block_on(receiver.receive()), Optional(testing::FieldsAre(4, 3)));
  EXPECT_THAT(runtime.block_on(receiver.receive()), Optional(testing::FieldsAre(5, 0)));
  EXPECT_FALSE(runtime.block_on(receiver.receive()));
}

TEST(Runtime, AStopConcernsOnlyWorkBegunBeforeIt) {
  signals::StopCounter stop;
  Runtime runtime;
  const auto earlier = stop.begin_work();
  stop.ask();
  // The earlier work sees the stop at once instead of sleeping for an hour. The work begun in the
  // next line does not, and it also resets what the counter reports.
  EXPECT_FALSE(runtime.block_on(until(earlier.stop_asked(), sleep_for(1h))));
  EXPECT_FALSE(stop.begin_work().asked());
  EXPECT_FALSE(stop.asked_since_work_began());
}

}  // namespace
}  // namespace belvora::runtime
