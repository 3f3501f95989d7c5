#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/deployment.h"
#include "main/after_update.h"
#include "moved/data_dir.h"
#include "secret/sealer.h"
#include "tray/registry/autostart.h"

namespace belvora::main {

/// Measures start-up.
class Stopwatch {
 public:
  [[nodiscard]] std::int64_t elapsed_ms() const;
  void log_startup_milestone(std::string_view name) const;

 private:
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

/// What is known about this run before there is a log.
struct Launch {
  /// Creates the data folder, and fails when it cannot.
  static Result<Launch> prepare(std::span<const std::string> command_line);

  /// With what `prepare` could not log.
  void log_start_record() const;

  [[nodiscard]] const moved::DataDir& dir() const { return folder.dir; }

  Stopwatch stopwatch;
  tray::registry::Copy copy;
  std::optional<AfterUpdate> after_update;
  std::filesystem::path deployment_folder;
  config::Deployment deployment;
  /// Why `deployment` holds the defaults.
  std::optional<Error> deployment_error;
  secret::Sealer sealer;
  moved::Resolved folder;
  /// There was no config.toml.
  bool first_run = false;
};

}  // namespace belvora::main
