#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/system.h"

namespace belvora::config {

/// One computer of the client. Start-up finds this one's and passes it on.
struct Computer {
  /// Tells it from the client's other computers. One without it cannot become the reading computer.
  std::optional<std::string> machine;
  /// For people.
  std::string name;
};

inline Computer this_computer(const std::filesystem::path& data_folder) {
  return {platform::machine_identity(data_folder), platform::computer_name()};
}

}  // namespace belvora::config
