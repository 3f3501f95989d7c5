#pragma once

#include <filesystem>
#include <string>

#include "util/result.h"
#include "util/words.h"

/// The entry that starts the program when the user signs in.
namespace belvora::tray::registry {

/// The running copy of the program.
struct Copy {
  /// Read once at start, since an update moves the file.
  Result<std::filesystem::path> program;
  /// It runs on a data folder of its own (BV_DATA_DIR).
  bool test_instance = false;
};

struct AutostartState {
  enum class Kind { kTestInstance, kBuildFolder, kOff, kCurrent, kMoved, kFailed };

  /// For the log: `Current`, `Moved { from: "…" }`, `Failed("…")`.
  [[nodiscard]] std::string text() const;

  Kind kind;
  /// Where the entry pointed before, or what failed.
  std::string detail{};
};

constexpr auto enum_words(AutostartState::Kind) {
  return util::words("TestInstance", "BuildFolder", "Off", "Current", "Moved", "Failed");
}

/// Whether `program` is a development build, which neither starts on its own nor updates itself.
bool is_build_folder(const std::filesystem::path& program);

bool is_autostart_on();

/// A test instance and a development build refuse.
Result<> apply_autostart(const Copy& copy, bool enabled);

/// Makes an entry that points elsewhere point at this copy.
AutostartState check_autostart(const Copy& copy);

}  // namespace belvora::tray::registry
