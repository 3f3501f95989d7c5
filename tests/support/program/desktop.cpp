/*
 * Starts a server process and takes its address from the first line it prints, which also shows
 * that it is ready. `xdotool` then runs the tool of that name against such a display and gathers
 * its output.
 */
#include "support/program/desktop.h"

#include <unistd.h>

#include "support/channels.h"
#include "support/testing.h"
#include "util/text.h"

namespace belvora::test {
namespace {

platform::Command command_for(std::string_view program, std::vector<std::string> arguments) {
  const auto file = platform::find_program(program);
  if (!file) throw std::runtime_error(fmt::format("{} is not installed", program));
  return {.program = *file, .arguments = std::move(arguments), .channels = {STDOUT_FILENO}};
}

}  // namespace

DesktopService DesktopService::display() {
  // `-displayfd 1` lets Xvfb choose a free display and print its number, so "99" becomes ":99".
  return {"Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-noreset"}, ":"};
}

DesktopService DesktopService::session_bus() {
  // Without `--nofork` the daemon could leave the process that `job_` started.
  return {"dbus-daemon", {"--session", "--nofork", "--print-address"}, ""};
}

DesktopService::DesktopService(std::string_view program, std::vector<std::string> arguments,
                               std::string prefix)
    : job_(must(platform::Job::create())),
      server_(must(job_.start(command_for(program, std::move(arguments))))),
      output_(server_.take_channel(STDOUT_FILENO)),
      address_(std::move(prefix)) {
  const std::string line = read_until(output_, "\n");
  // Empty if the output ended before an address came.
  if (!util::has_text(line)) throw std::runtime_error(fmt::format("{} did not start", program));
  address_ += util::trim(line);
}

std::string xdotool(const DesktopService& display, std::vector<std::string> arguments) {
  // `env` sets DISPLAY for the child alone; the test's own environment stays as it is.
  arguments.insert(arguments.begin(), {"DISPLAY=" + display.address(), "xdotool"});
  auto child = must(platform::Child::start(command_for("env", std::move(arguments))));
  auto output = child.take_channel(STDOUT_FILENO);
  std::string text;
  for (std::string piece; !(piece = must(output.read())).empty();) text += piece;
  return text;
}

}  // namespace belvora::test
