/*
 * Keeps the sign-in entry in step with the running copy of the program. Both the user's switch and
 * the check first ask whether this copy must keep its hands off the entry, and both write through
 * the same helper. The check repairs an entry that exists but never adds one.
 */
#include "tray/registry/autostart.h"

#include <algorithm>
#include <optional>

#include "platform/autostart.h"
#include "util/text.h"

namespace belvora::tray::registry {
namespace {

namespace fs = std::filesystem;
using Kind = AutostartState::Kind;

constexpr std::string_view kProduct = "Belvora";

// An unknown program path gives no reason here; the callers deal with that error themselves.
std::optional<Kind> reason_to_keep_off(const Copy& copy) {
  if (copy.test_instance) return Kind::kTestInstance;
  if (copy.program && is_build_folder(*copy.program)) return Kind::kBuildFolder;
  return std::nullopt;
}

// Only switching on needs the program's path, so switching off works even when the path could not
// be read.
Result<> set_autostart(const Copy& copy, bool enabled) {
  if (enabled) {
    const fs::path program = BV_TRY(copy.program, "locating this executable for autostart");
    BV_TRY(platform::write_autostart(kProduct, program), "writing the autostart entry");
  } else {
    BV_TRY(platform::remove_autostart(kProduct), "removing the autostart entry");
  }
  return {};
}

}  // namespace

std::string AutostartState::text() const {
  if (kind == Kind::kMoved) return fmt::format("Moved {{ from: {} }}", util::quote(detail));
  if (kind == Kind::kFailed) return fmt::format("Failed({})", util::quote(detail));
  return std::string(util::word_of(kind));
}

// Looks for a whole folder name "build" or "target" and, somewhere after it, a configuration name.
// So /src/build/release/app counts, while /opt/release/app and /release/build/app do not.
bool is_build_folder(const fs::path& program) {
  const auto root = std::find_if(program.begin(), program.end(), [](const fs::path& name) {
    return name == "build" || name == "target";
  });
  return std::any_of(root, program.end(), [](const fs::path& name) {
    return name == "debug" || name == "release" || name == "asan" || name == "tsan";
  });
}

// True for an entry that points at another copy as well.
bool is_autostart_on() {
  return platform::autostart_program(kProduct).has_value();
}

Result<> apply_autostart(const Copy& copy, bool enabled) {
  if (const auto reason = reason_to_keep_off(copy)) {
    return fail("{}: this copy leaves the autostart entry alone", util::word_of(*reason));
  }
  return set_autostart(copy, enabled);
}

AutostartState check_autostart(const Copy& copy) {
  if (!copy.program) {
    return {Kind::kFailed, copy.program.error().context("locating this program").chain()};
  }
  if (const auto reason = reason_to_keep_off(copy)) return {*reason};
  const auto stored = platform::autostart_program(kProduct);
  // No entry means that autostart is off, and it stays off.
  if (!stored) return {Kind::kOff};
  // Compares the paths as written, so another spelling of the same file is rewritten too.
  if (*stored == *copy.program) return {Kind::kCurrent};
  if (const auto rewritten = set_autostart(copy, true); !rewritten) {
    return {Kind::kFailed, rewritten.error().chain()};
  }
  return {Kind::kMoved, stored->string()};
}

}  // namespace belvora::tray::registry
