#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/process.h"

/// The successor's side of an update.
namespace belvora::main {

/// `--after-update <process id> [<version>]`
struct AfterUpdate {
  platform::ProcessId predecessor = 0;
  std::optional<std::string> replaced;

  bool operator==(const AfterUpdate&) const = default;
};

std::optional<AfterUpdate> after_update_request(std::span<const std::string> command_line);

/// For a minute at most.
void wait_for_predecessor(const AfterUpdate& request);

/// Only for the holder of the instance lock: a running instance may be writing these files.
void remove_update_leftovers(const std::filesystem::path& program);

}  // namespace belvora::main
