#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"

namespace belvora::main {

/// The claim to be the one instance on a data folder, however its path is spelled.
class SingleInstance {
 public:
  /// None when another instance runs; that one has then been asked to show its window. The
  /// successor of an update first gives it a minute to end. Where no lock can be had at all, this
  /// counts as the only instance.
  static std::optional<SingleInstance> claim(const std::filesystem::path& data_folder,
                                             bool after_update);

  /// Starts the thread `bv-instance`, which calls `show` for each later launch, also those since
  /// `claim`, until that returns false. The thread ends before this object does.
  [[nodiscard]] std::jthread watch_instance_event(std::function<bool()> show);

 private:
  std::optional<platform::FileLock> lock_;
  std::optional<platform::Channel> launches_;
};

}  // namespace belvora::main
