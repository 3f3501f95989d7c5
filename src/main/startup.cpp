/*
 * Takes the process from its command line to its exit code. The stages build on one another:
 * folders and logging, the claim on the data folder, the database, the services, then the server
 * and the window. A failure comes back as an `Outcome`, which `conclude` turns into an error box
 * and an exit code. What a stage builds is local to its function and is destroyed in reverse
 * order, unless a task outlives the shutdown.
 */
#include "main/startup.h"

#include <cstdlib>
#include <system_error>

#include "logging/log.h"
#include "main/process_log.h"
#include "main/services.h"
#include "main/shell.h"
#include "main/single_instance.h"
#include "main/tasks.h"
#include "platform/desktop/display.h"
#include "server/server.h"
#include "store/damage.h"
#include "store/maintenance.h"
#include "ui/folders.h"

namespace belvora::main {
namespace {

// Bounds the wait in `start_server`, which would otherwise block the starting thread for as long
// as the server gives no answer.
constexpr std::chrono::seconds kServerPatience{20};
/// Long enough to close a browser in good order, and well within what an update's successor waits.
constexpr std::chrono::seconds kQuitPatience{15};

/// A failure that makes the program useless.
struct Fatal {
  int exit_code;
  /// For the user.
  std::string text;
};

template <typename T = void>
using Outcome = Result<T, Fatal>;

std::unexpected<Fatal> fatal(int exit_code, std::string_view headline, std::string_view detail) {
  return std::unexpected(Fatal{exit_code, fmt::format("{}\n\n{}", headline, detail)});
}

void show_fatal_startup_error(const std::string& text) {
  BV_ERROR("fatal startup error", {"detail", text});
  // The box may stay until the process is killed.
  stop_logging();
  fmt::print(stderr, "{}\n", text);
  platform::desktop::show_error_box("Belvora", util::lossy_utf8(text));
}

/// The last act of the process. Gives its exit code.
int conclude(const Outcome<>& outcome) {
  // After a failure `stop_logging` runs twice, and for exit code 2 without a `start_logging`
  // before it, so it has to bear both.
  if (!outcome) show_fatal_startup_error(outcome.error().text);
  stop_logging();
  return outcome ? 0 : outcome.error().exit_code;
}

Outcome<std::unique_ptr<store::Store>> open_store(const std::filesystem::path& file,
                                                  const util::Clock& clock) {
  auto store = store::open_with_recovery(file, clock);
  if (store) return *std::move(store);
  BV_ERROR("the database could not be opened", {"error", store.error()});
  return fatal(3, "Belvora konnte seine Datenbank nicht öffnen.",
               fmt::format("{}\n\n{}", file.string(), store.error().message()));
}

std::unexpected<Fatal> no_background(const Error& error) {
  BV_ERROR("could not start the background runtime thread", {"error", error});
  return fatal(4, "Belvora konnte seine Hintergrunddienste nicht starten.", error.message());
}

/// What `make` gives, unless the system has no thread left for it.
template <typename Make>
Result<std::invoke_result_t<Make>> with_threads(Make make) {
  // The standard library throws `std::system_error` when the system refuses a thread. Other
  // exceptions of `make` pass through.
  try {
    return make();
  } catch (const std::system_error& error) {
    return fail("{}", error.what());
  }
}

Outcome<ui::Site> start_server(Services& services) {
  // Two layers can fail: an empty `report` means the time ran out, and a filled one may still hold
  // the error of the start itself. Both end with exit code 5.
  const auto report = services.runtime.block_on(
      runtime::with_timeout(kServerPatience, server::start(services.server)));
  if (!report) {
    BV_ERROR("the local API server did not report a port in time",
             {"error", fmt::format("no port within {} s", kServerPatience.count())});
    return fatal(5, "Belvora konnte seine Oberfläche nicht starten (Zeitüberschreitung).",
                 "Details stehen im Ordner mit den Protokollen.");
  }
  const Result<server::Endpoint>& endpoint = *report;
  if (!endpoint) {
    BV_ERROR("the local API server failed to start", {"error", endpoint.error()});
    return fatal(5, "Belvora konnte seine Oberfläche nicht starten.", endpoint.error().message());
  }
  BV_INFO("local API server listening on 127.0.0.1", {"port", endpoint->port});
  return ui::Site{endpoint->port, endpoint->token};
}

/// Until the quit command.
Outcome<> serve(const Launch& launch, Services& services, EventLoop& events) {
  services.recompute_status();
  launch.stopwatch.log_startup_milestone("status computed");

  ui::prepare_webview_folders(launch.dir(), launch.copy.program,
                              services.settings.snapshot()->collection.engine);
  const ui::Site site = BV_TRY(start_server(services));
  launch.stopwatch.log_startup_milestone("interface server listening");
  // Comes after the server start, so that a failure there leaves none of these tasks running.
  spawn_tasks(services, events);

  // The program can do without this check, so a failure only gives a warning. What the call
  // returns is held until `serve` ends.
  const auto db_check = with_threads([&] { return store::start_db_check(launch.dir().db); });
  if (!db_check) {
    BV_LOG(kWarn, "belvora::store", "could not start the database check",
           {"error", db_check.error()});
  }
  Shell(launch, services, events, site).run();
  return {};
}

/// False when some task is still running.
bool shut_down(Services& services) {
  BV_INFO("shutting down");
  services.ui_commands.close();
  const bool idle = services.runtime.shutdown_within(kQuitPatience);
  if (!idle) BV_WARN("background work did not end in time; leaving it behind");
  // Follows the runtime's shutdown so that the last writes of finished tasks are included. It is
  // tried even when some task is still running.
  if (const auto done = store::checkpoint(services.store, store::Checkpoint::kTruncate); !done) {
    BV_WARN("final WAL checkpoint failed", {"error", done.error()});
  }
  return idle;
}

Outcome<> run_instance(const Launch& launch, SingleInstance& instance) {
  const util::SystemClock clock;
  const auto store = BV_TRY(open_store(launch.dir().db, clock));
  launch.stopwatch.log_startup_milestone("database open");

  // The order of these locals matters. On return `services` goes first, then the browsers it was
  // given; the watcher is joined before the `events` it posts to is destroyed, and the store goes
  // after them.
  EventLoop events;
  const std::jthread watcher = instance.watch_instance_event(
      [&] { return events.post_event(signals::UiCommand::kShowDashboard); });

  auto browsers = browser::Launcher::start(launch.dir().root);
  if (!browsers) return no_background(browsers.error());
  const auto services = with_threads(
      [&] { return std::make_unique<Services>(launch, clock, *store, *browsers, events); });
  if (!services) return no_background(services.error());
  launch.stopwatch.log_startup_milestone("configuration read");

  // An error from `serve` still goes through `shut_down`. If tasks remain, `conclude` runs here,
  // because `std::_Exit` skips the destructors and never returns to `run_startup`.
  Outcome<> outcome = serve(launch, **services, events);
  // What a running task refers to cannot be destroyed.
  if (!shut_down(**services)) std::_Exit(conclude(outcome));
  return outcome;
}

Outcome<> run(std::span<const std::string> command_line) {
  const auto launch = Launch::prepare(command_line);
  if (!launch) {
    return fatal(2, "Belvora konnte seinen Datenordner nicht anlegen.", launch.error().message());
  }
  start_logging(launch->dir().logs);
  install_panic_hook();
  launch->log_start_record();

  if (launch->after_update) wait_for_predecessor(*launch->after_update);
  // The claim precedes the database, so a launch that finds another instance ends with code 0
  // without opening it. `instance` lives in this function and therefore outlasts the store that
  // `run_instance` opens.
  auto instance = SingleInstance::claim(launch->dir().root, launch->after_update.has_value());
  if (!instance) return {};
  if (launch->copy.program) remove_update_leftovers(*launch->copy.program);
  return run_instance(*launch, *instance);
}

}  // namespace

int run_startup(std::span<const std::string> command_line) {
  return conclude(run(command_line));
}

}  // namespace belvora::main
