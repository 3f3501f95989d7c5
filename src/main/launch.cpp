/*
 * Gathers what a run needs before logging exists, and logs it afterwards. `prepare` goes from the
 * deployment to the sealer and on to the data folder, each step using the one before. A failure in
 * a `BV_TRY` step ends it, while an unreadable deployment only means defaults, and its error is
 * kept for `log_start_record`.
 */
#include "main/launch.h"

#include "logging/log.h"
#include "platform/system.h"
#include "util/version.h"

namespace belvora::main {

std::int64_t Stopwatch::elapsed_ms() const {
  // Whole milliseconds, rounded down: 1.9 ms gives 1.
  return (std::chrono::steady_clock::now() - started_) / std::chrono::milliseconds(1);
}

void Stopwatch::log_startup_milestone(std::string_view name) const {
  BV_INFO(fmt::format("start: {}", name), {"ms", elapsed_ms()});
}

Result<Launch> Launch::prepare(std::span<const std::string> command_line) {
  // Taken first, so that the milestones include the time spent in here.
  const Stopwatch stopwatch;
  // The deployment comes first: taking over a former data folder needs its seal labels.
  auto deployment_folder = BV_TRY(moved::deployment_folder());
  const auto read = config::read_deployment(deployment_folder);
  // `read` stays intact, since its error is still needed below.
  auto deployment = read.value_or(config::Deployment{});
  secret::Sealer sealer(BV_TRY(secret::user_key_file()), deployment.labels());
  auto folder = BV_TRY(moved::resolve(sealer));
  // Must be asked before anything writes a config file.
  const bool first_run = !platform::is_present(folder.dir.config);

  return Launch{
      .stopwatch = stopwatch,
      .copy = {platform::own_program(), moved::data_dir_override().has_value()},
      .after_update = after_update_request(command_line),
      .deployment_folder = std::move(deployment_folder),
      .deployment = std::move(deployment),
      .deployment_error = read ? std::nullopt : std::optional(read.error()),
      .sealer = std::move(sealer),
      .folder = std::move(folder),
      .first_run = first_run,
  };
}

void Launch::log_start_record() const {
  BV_INFO("Belvora starting", {"version", kVersion}, {"data_dir", dir().root},
          {"first_run", first_run});
  if (folder.note) BV_INFO(*folder.note);
  if (deployment_error) {
    BV_WARN("could not read deployment.toml; using the defaults", {"error", *deployment_error});
  }
}

}  // namespace belvora::main
