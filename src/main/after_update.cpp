/*
 * Lets a freshly updated program take over from the process that started it. The request is read
 * from the command line, then the old process is awaited by polling, and what the update left
 * beside the program is deleted. None of these steps reports failure to its caller; a bad request
 * counts as none.
 */
#include "main/after_update.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "logging/log.h"
#include "platform/files.h"
#include "update/program_file.h"
#include "util/numbers.h"

namespace belvora::main {
namespace {

// A directive such as `belvora::update=debug` thus covers these records too.
constexpr std::string_view kTarget = "belvora::update";

}  // namespace

std::optional<AfterUpdate> after_update_request(std::span<const std::string> command_line) {
  // Empty when the flag is absent; otherwise `words[0]` is the flag itself.
  const std::span words(std::ranges::find(command_line, "--after-update"), command_line.end());
  if (words.size() < 2) return std::nullopt;
  const auto predecessor = util::parse_number<platform::ProcessId>(words[1]);
  if (!predecessor) return std::nullopt;
  AfterUpdate request{.predecessor = *predecessor};
  // A following option is not taken for the version.
  if (words.size() > 2 && !words[2].starts_with("--"))
    request.replaced = util::lossy_utf8(words[2]);
  return request;
}

void wait_for_predecessor(const AfterUpdate& request) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  BV_LOG(kInfo, kTarget, "started by an update; waiting for the last version to close",
         {"predecessor", request.predecessor}, {"replaced", request.replaced.value_or("?")});
  const auto deadline = Clock::now() + 60s;
  // After the deadline the start goes on, even if the process still runs.
  while (platform::is_running(request.predecessor) && Clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
}

void remove_update_leftovers(const std::filesystem::path& program) {
  for (const auto& file : {update::old_path(program), update::download_path(program)}) {
    std::error_code error;
    // A missing file gives false without an error, so nothing is logged for it.
    if (std::filesystem::remove(file, error)) {
      BV_LOG(kInfo, kTarget, "removed what the last update left", {"file", file});
    } else if (error) {
      BV_LOG(kDebug, kTarget, "could not remove it yet", {"error", platform::to_error(error)},
             {"file", file});
    }
  }
}

}  // namespace belvora::main
