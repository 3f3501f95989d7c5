/*
 * Runs the real program as a child in a home folder of its own and watches it from outside,
 * through its logs, its standard error and its local API. `Home` fixes the environment and the
 * deployment files before a start. `Program` learns the port from the log, so `ask` and `quit`
 * first wait until the program has come up.
 */
#include "support/program/program.h"

#include <algorithm>
#include <csignal>
#include <iostream>

#include <unistd.h>

#include "platform/files.h"
#include "platform/system.h"
#include "support/testing.h"
#include "util/text.h"

namespace belvora::test {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPatience{120};

platform::Command command_for(const Home& home, const std::vector<std::string>& arguments) {
  // `-i` empties the environment, so the child is given just what `home.environment` lists. The
  // assignments must come before the program's path, as `env` runs the first word that is not one.
  platform::Command command{
      .program = "/usr/bin/env", .arguments = {"-i"}, .channels = {STDERR_FILENO}};
  for (const auto& [name, value] : home.environment) {
    command.arguments.push_back(fmt::format("{}={}", name, value));
  }
  command.arguments.push_back(home.program);
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  return command;
}

}  // namespace

Home::Home() {
  const fs::path opener = folder_ / "bin/xdg-open";
  // Takes the place of the desktop's opener, as `bin` comes first in PATH. It notes its arguments
  // in `opened` and exits with OPEN_STATUS, or 0 if that is unset.
  write_file(opener, "#!/bin/sh\necho \"$@\" >>\"$HOME/opened\"\nexit \"${OPEN_STATUS:-0}\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  environment = {
      {"BV_DATA_DIR", data_dir()},
      {"BV_TOKEN", std::string(kToken)},
      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
      {"HOME", path()},
      // GTK's bridge to screen readers leaks where there is no bus for it.
      {"NO_AT_BRIDGE", "1"},
      {"PATH", fmt::format("{}/bin:{}", path().string(), *platform::environment("PATH"))},
      {"XDG_CONFIG_HOME", config_dir()},
      {"XDG_DATA_HOME", folder_ / "data"},
  };
  // Passed on by hand, since `env -i` would drop them.
  for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS", "BV_LOG"}) {
    if (const auto value = platform::environment(name)) environment[name] = *value;
  }

  // Until a test deploys its own addresses, requests go to a loopback port where normally nothing
  // listens.
  const std::string nowhere = "http://127.0.0.1:1";
  deploy({{"platform_urls", json::Value::array({nowhere, nowhere})},
          {"booking_url", nowhere},
          {"openholidays_url", nowhere},
          {"nager_url", nowhere}});
}

void Home::deploy(const json::Value& keys) {
  // Merged into what was deployed before: a second call with just `booking_url` leaves the other
  // keys as they were. The files are written anew in full.
  deployment_.update(keys);
  std::string text;
  for (const auto& key : deployment_.items()) {
    text += fmt::format("{} = {}\n", key.key(), json::to_text(key.value()));
  }
  // Where it is looked for with BV_DATA_DIR, and where without.
  write_file(data_dir() / "deployment.toml", text);
  write_file(config_dir() / "Belvora/deployment.toml", text);
}

void Home::install() {
  const fs::path installed = folder_ / "bin/belvora";
  fs::copy_file(program, installed);
  program = installed;
}

std::string Home::log() const {
  auto files = platform::list_folder(data_dir() / "logs");
  // `log_start_` is an offset into this text, so files must sort by name in the order they were
  // written.
  std::sort(files.begin(), files.end());
  std::string text;
  for (const auto& file : files) text += read_file(file);
  return text;
}

bool Home::logs(std::string_view text, std::size_t times) const {
  return eventually(
      [&] {
        const std::string all = log();
        std::size_t found = 0;
        for (auto at = all.find(text); at != all.npos; at = all.find(text, at + 1)) ++found;
        return found >= times;
      },
      kPatience);
}

// The log's length must be taken before the child starts, so that lines of earlier programs in the
// same home are skipped.
Program::Program(const Home& home, const std::vector<std::string>& arguments)
    : home_(home),
      log_start_(home.log().size()),
      job_(must(platform::Job::create())),
      child_(must(job_.start(command_for(home, arguments)))),
      error_reader_(
          [this, channel = child_.take_channel(STDERR_FILENO)](std::stop_token stop) mutable {
            // Read all along, as a child would block once the pipe is full.
            for (std::string piece; !(piece = channel.read(stop).value_or("")).empty();) {
              errors_.with([&](std::string& errors) { errors += piece; });
            }
          }) {}

Program::~Program() {
  // An exception in flight counts too, as the test framework has not recorded it yet.
  if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    std::cerr << home_.log().substr(log_start_) << errors();
  }
}

bool Program::comes_up() {
  constexpr std::string_view kLine = "local API server listening on 127.0.0.1 port=";
  const auto settled = [&] {
    const std::string log = home_.log();
    const std::size_t at = log.find(kLine, log_start_);
    // The line must be complete: with half of it written, 54321 could be read as 54.
    if (at != log.npos && log.find('\n', at) != log.npos) {
      port_ = static_cast<std::uint16_t>(std::stoi(log.substr(at + kLine.size())));
    }
    // An ended program settles it too, and `comes_up` then gives false without waiting longer.
    return port_ != 0 || child_.exit_status();
  };
  if (port_ == 0 && !eventually(settled, kPatience)) {
    throw std::runtime_error("the program neither came up nor ended");
  }
  return port_ != 0;
}

std::uint16_t Program::port() {
  if (!comes_up()) throw std::runtime_error("the program did not come up");
  return port_;
}

Reply Program::ask(std::string_view method, std::string_view target, std::string_view body) {
  Connection connection(port());
  connection.send(
      request_text(method, target, fmt::format("x-bv-token: {}\r\n", Home::kToken), body));
  return connection.receive();
}

int Program::wait() {
  if (!eventually([this] { return child_.exit_status().has_value(); }, kPatience)) {
    throw std::runtime_error("the program does not end");
  }
  const platform::ExitStatus status = child_.wait();
  // A program ended by a signal gives 128 plus its number, as in a shell: SIGTERM, 15, gives 143.
  return status.code.value_or(128 + status.signal);
}

int Program::quit() {
  // Waits for the start; a program that ended before it came up makes this throw.
  port();
  if (!child_.exit_status()) kill(static_cast<pid_t>(id()), SIGTERM);
  return wait();
}

}  // namespace belvora::test
