/*
 * Starts an installed browser on a profile, or attaches to one that already serves it, and wraps
 * the DevTools connection in a Browser. A launch runs spawn, wait_for_endpoint and connect in that
 * order, with adopt in between when the launched process has exited and another one publishes the
 * endpoint. InstalledBrowser becomes the backend of the Browser and ends the processes in close.
 * Its blocking methods run through runtime::blocking, so that they do not hold up the coroutines.
 */
#include "browser/cdp/launch.h"

#include "browser/cdp/endpoint.h"
#include "browser/cdp/websocket.h"
#include "browser/reaper/reaper.h"
#include "json/value.h"
#include "logging/log.h"
#include "platform/browsers.h"
#include "platform/files.h"
#include "runtime/runtime.h"
#include "util/locked.h"

namespace belvora::browser::cdp {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kStandardError = 2;
constexpr auto kPoll = 100ms;
constexpr auto kVersionTimeout = 15s;
constexpr auto kCloseTimeout = 5s;
/// For a browser that is not our child, whose exit we cannot wait for, to save its profile.
constexpr auto kAdoptedGrace = 600ms;

/// The processes of an installed browser. They end with the job.
class InstalledBrowser final : public Browser::Backend {
 public:
  struct Endpoint {
    std::string url;
    /// False when the launched process handed over to another.
    bool ours;
  };

  explicit InstalledBrowser(LaunchPlan plan) : plan_(std::move(plan)) {}

  /// Blocks. Gives the browser's standard error.
  Result<platform::Channel> spawn() {
    const auto& profile = plan_.profile;
    BV_TRY(platform::create_private_folder(profile), "creating browser profile at {}",
           profile.string());
    // Both steps come before the start: a browser still on the profile could take over from the
    // new process, and a port file left by an earlier run would be read as the endpoint of this
    // one.
    reaper::end_recorded_browser(profile);
    std::error_code ignored;
    std::filesystem::remove(active_port_path(profile), ignored);

    platform::Command command{
        .program = plan_.exe,
        .arguments = platform::driven_browser_arguments(profile, plan_.options.headless),
        .channels = {kStandardError}};
    // Port 0 lets the browser choose a free port, so the address has to be learned afterwards from
    // the port file or from standard error.
    command.arguments.insert(command.arguments.end(), {"--remote-debugging-port=0", "about:blank"});
    job_ = reaper::arm_job();
    child_ = BV_TRY(job_ ? job_->start(command) : platform::Child::start(command),
                    "launching browser {}", plan_.exe.string());
    reaper::record_pid(profile, child_->id());
    return child_->take_channel(kStandardError);
  }

  /// Blocks. Takes charge of the browser that serves the profile, in place of a child.
  std::optional<platform::ProcessId> adopt() {
    // With child_ empty, close skips wait_for_exit. When no process is found on the profile,
    // adopted_pid_ stays empty too and close has nothing to wait for.
    child_.reset();
    if (!job_) job_ = reaper::arm_job();
    adopted_pid_ = reaper::browser_on_profile(plan_.profile);
    if (adopted_pid_) {
      if (job_) reaper::adopt(*job_, *adopted_pid_);
      reaper::record_pid(plan_.profile, *adopted_pid_);
    }
    return adopted_pid_;
  }

  Task<Result<Endpoint>> wait_for_endpoint(platform::Channel errors) {
    // Shared ownership, since the reader drains the pipe to its end and can run on long after this
    // coroutine has returned.
    const auto announced = std::make_shared<util::Locked<std::optional<std::string>>>();
    auto read_errors = [announced, errors = std::move(errors)](std::stop_token stop) mutable {
      read_stderr_endpoint(errors, [&](std::string url) { announced->set(std::move(url)); }, stop);
    };
    (co_await runtime::Runtime::current())
        ->spawn_blocking("browser-stderr", std::move(read_errors));

    const auto deadline = SteadyClock::now() + plan_.options.endpoint_wait;
    std::optional<SteadyClock::time_point> exited;
    for (;;) {
      // Only the first sighting of the exit sets the time, so that later polls do not restart the
      // hand-over wait.
      if (const auto status = child_->exit_status(); status && !exited) {
        exited = SteadyClock::now();
        BV_DEBUG("the browser process exited during startup; waiting for whoever took over",
                 {"status", status->text()});
      }
      // After the exit, an address from standard error belongs to the ended process, so only the
      // port file counts, which a successor on the same profile writes.
      auto url = exited ? std::nullopt : announced->get();
      if (!url) url = co_await runtime::blocking([&] { return published_endpoint(plan_.profile); });
      if (url) co_return Endpoint{*std::move(url), !exited};

      // With the default 6 s, a process that exits after 2 s fails the launch at about 8 s, long
      // before the 30 s limit below. One that exits after 27 s leaves its successor only the 3 s
      // up to that limit.
      if (exited && SteadyClock::now() - *exited >= plan_.options.hand_over_wait) {
        co_return fail("browser exited during startup and nothing took over");
      }
      if (SteadyClock::now() >= deadline) {
        co_return fail("browser did not publish a devtools endpoint within {}",
                       timeout_text(plan_.options.endpoint_wait));
      }
      co_await runtime::sleep_for(kPoll);
    }
  }

  Task<> close(Connection& connection) override {
    // The answer is ignored because the steps below are needed whether or not the browser still
    // replies.
    std::ignore =
        co_await connection.send({}, "Browser.close", json::Value::object(), kCloseTimeout);
    // At most one of these two waits applies, since adopt empties child_ before it sets
    // adopted_pid_.
    if (child_) co_await wait_for_exit();
    if (adopted_pid_) co_await runtime::sleep_for(kAdoptedGrace);
    co_await runtime::blocking([this] {
      if (adopted_pid_) reaper::end_foreign_browser(*adopted_pid_, plan_.profile);
      terminate();
      reaper::clear_pid_file(plan_.profile);
    });
  }

  /// Blocks.
  void terminate() {
    child_.reset();
    job_.reset();
  }

 private:
  Task<> wait_for_exit() {
    const auto deadline = SteadyClock::now() + plan_.options.exit_wait;
    while (!child_->exit_status() && SteadyClock::now() < deadline) {
      co_await runtime::sleep_for(kPoll);
    }
    if (const auto status = child_->exit_status()) {
      BV_DEBUG("browser exited", {"status", status->text()});
    } else {
      BV_DEBUG("browser did not exit in time; terminating");
    }
  }

  // Carries the claim as well, so the profile counts as in use for as long as this backend exists.
  const LaunchPlan plan_;
  std::optional<platform::Job> job_;
  std::optional<platform::Child> child_;
  std::optional<platform::ProcessId> adopted_pid_;
};

Task<Result<std::shared_ptr<Connection>>> bring_up(InstalledBrowser& browser,
                                                   const LaunchPlan& plan) {
  auto errors = BV_CO_TRY(co_await runtime::blocking([&] { return browser.spawn(); }));
  const auto endpoint = BV_CO_TRY(co_await browser.wait_for_endpoint(std::move(errors)));
  BV_DEBUG("devtools endpoint discovered", {"endpoint", endpoint.url}, {"ours", endpoint.ours});
  if (!endpoint.ours) {
    const auto pid = co_await runtime::blocking([&] { return browser.adopt(); });
    BV_INFO("our own process exited during startup; attached to the browser it handed over to",
            {"pid", pid});
  }
  auto connection = BV_CO_TRY(co_await connect(endpoint.url));
  BV_INFO("collection browser started", {"exe", plan.exe}, {"headless", plan.options.headless},
          {"adopted", !endpoint.ours});
  co_return connection;
}

}  // namespace

Task<std::optional<Browser>> read_recorded_endpoint(const LaunchPlan& plan) {
  const auto url = co_await runtime::blocking([&] { return published_endpoint(plan.profile); });
  if (!url) co_return std::nullopt;
  const auto connection = co_await connect(*url);
  if (!connection) {
    BV_DEBUG("the recorded devtools endpoint did not answer", {"error", connection.error()});
    co_return std::nullopt;
  }
  // An open socket is not enough: the browser must also answer a command before its process is
  // taken over.
  const auto version = co_await (*connection)
                           ->send({}, "Browser.getVersion", json::Value::object(), kVersionTimeout);
  if (!version) {
    BV_DEBUG("the browser on this profile would not talk", {"error", version.error()});
    co_return std::nullopt;
  }
  auto browser = std::make_unique<InstalledBrowser>(plan);
  co_await runtime::blocking([&] { browser->adopt(); });
  co_return Browser(plan.profile, *connection, std::move(browser));
}

Task<Result<Browser>> launch(const LaunchPlan& plan) {
  auto browser = std::make_unique<InstalledBrowser>(plan);
  const auto connection = co_await bring_up(*browser, plan);
  if (!connection) {
    // Done before the error is returned, so that a retry does not start while this attempt still
    // holds its child and its job.
    co_await runtime::blocking([&] { browser->terminate(); });
    co_return fail(connection.error());
  }
  co_return Browser(plan.profile, *connection, std::move(browser));
}

}  // namespace belvora::browser::cdp
