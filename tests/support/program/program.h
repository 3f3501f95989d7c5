#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/paths.h"
#include "support/server/connection.h"
#include "util/locked.h"

namespace belvora::test {

/// A user of its own for the real program: fresh folders, no display, no session bus, an xdg-open
/// that only takes notes, and a deployment.toml whose addresses lead nowhere.
class Home {
 public:
  static constexpr std::string_view kToken = "token+of/the=tests";

  Home();

  /// BV_DATA_DIR, or the user's usual data folder once that is taken out of `environment`.
  [[nodiscard]] std::filesystem::path data_dir() const { return folder_ / "data/Belvora"; }
  [[nodiscard]] std::filesystem::path config_dir() const { return folder_ / "config"; }
  [[nodiscard]] const std::filesystem::path& path() const { return folder_.path(); }

  /// Replaces keys of deployment.toml; each value is written as JSON.
  void deploy(const json::Value& keys);

  /// Makes `program` a copy outside the build folder, as an installed one is.
  void install();

  /// Of every run so far.
  [[nodiscard]] std::string log() const;
  /// Waits until the log holds `text` that often.
  [[nodiscard]] bool logs(std::string_view text, std::size_t times = 1) const;
  /// What xdg-open has been given, one a line.
  [[nodiscard]] std::string opened() const { return read_file(folder_ / "opened"); }

  /// All that a program starts with.
  std::map<std::string, std::string> environment;
  std::filesystem::path program = build_dir() / "belvora";

 private:
  TempDir folder_;
  json::Value deployment_;
};

/// One run of the real program. A failure ends the test, and a test that fails prints the log.
///
///     Home home;
///     home.deploy({{"booking_url", sandbox["booking"].url()}});
///     Program program(home);
///     EXPECT_EQ(program.get("/api/status").json()["stale"], true);
///     EXPECT_EQ(program.quit(), 0);
class Program {
 public:
  explicit Program(const Home& home, const std::vector<std::string>& arguments = {});
  /// Kills what still runs. Only `quit` lets the sanitizers look for leaks.
  ~Program();

  [[nodiscard]] platform::ProcessId id() const { return child_.id(); }
  /// Waits until the local API listens.
  std::uint16_t port();
  /// Waits until the local API listens, or the program has ended without.
  bool comes_up();

  /// Each with the token.
  Reply get(std::string_view target) { return ask("GET", target); }
  Reply post(std::string_view target, std::string_view body = "") {
    return ask("POST", target, body);
  }
  Reply ask(std::string_view method, std::string_view target, std::string_view body = "");

  /// Waits for the exit code; a signal gives 128 and its number.
  int wait();
  /// Sends SIGTERM once the program is up, and waits.
  int quit();
  /// Standard error so far.
  [[nodiscard]] std::string errors() const { return errors_.get(); }

 private:
  const Home& home_;
  /// Where this run's part of the log begins.
  std::size_t log_start_;
  std::uint16_t port_ = 0;
  platform::Job job_;
  platform::Child child_;
  util::Locked<std::string> errors_;
  std::jthread error_reader_;
};

}  // namespace belvora::test
