#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "secret/sealer.h"
#include "util/result.h"

namespace belvora::moved {

/// The data folder and the fixed paths in it.
struct DataDir {
  /// The paths under `root`. Creates nothing.
  static DataDir at(const std::filesystem::path& root);

  std::filesystem::path root;
  std::filesystem::path config;
  std::filesystem::path db;
  std::filesystem::path logs;
  /// The profile of a separate collection browser.
  std::filesystem::path browser;
  /// The web-view data of earlier versions.
  std::filesystem::path webview;
};

/// The value of BV_DATA_DIR, which puts a copy of the program on a data folder of its own.
std::optional<std::filesystem::path> data_dir_override();

/// The folder of deployment.toml: the overriding data folder, else the program's folder in the
/// user's configuration folder. It can be asked before `resolve`, and creates nothing.
Result<std::filesystem::path> deployment_folder();

/// What start-up keeps for as long as the program runs.
struct Resolved {
  DataDir dir;
  /// The outcome of a takeover, to be logged once logging runs.
  std::optional<std::string> note;
  /// Held by a run on the former product's folder, so that nobody moves it under the open database.
  std::optional<platform::FileLock> hold;
};

/// Finds and creates the data folder, taking over the former product's when there is one. Start-up
/// calls this once, and passes the `DataDir` to everybody else.
Result<Resolved> resolve(const secret::Sealer& sealer,
                         std::chrono::milliseconds retry_pause = std::chrono::milliseconds(500));

/// The data folder of the hidden web views called `name` ("pms", "market").
std::filesystem::path webview_folder(const std::filesystem::path& base, std::string_view name);

}  // namespace belvora::moved
