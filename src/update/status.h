#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"
#include "util/words.h"

namespace belvora::update {

enum class UpdatePhase {
  kCurrent,
  kAvailable,
  /// An install was asked for and waits for a collection or transfer to end.
  kWaiting,
  kDownloading,
  kChecking,
  kRestarting,
  kFailed,
};

constexpr auto enum_words(UpdatePhase) {
  return util::words("current", "available", "waiting", "downloading", "checking", "restarting",
                     "failed");
}

constexpr bool is_installing(UpdatePhase phase) {
  return phase >= UpdatePhase::kWaiting && phase <= UpdatePhase::kRestarting;
}

/// Where the update stands, as the tray and the interface show it.
struct Status {
  UpdatePhase phase = UpdatePhase::kCurrent;
  std::string current;
  /// The release on offer, with its notes, its date and (`total`) its size.
  std::optional<std::string> version;
  std::vector<std::string> notes;
  std::optional<std::string> published;
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  /// For the user: what an install waits for, or why it failed.
  std::optional<std::string> message;
  std::optional<std::int64_t> checked_ms;
  std::optional<std::int64_t> next_check_ms;
  /// Why the last check failed.
  std::optional<std::string> error;
  std::optional<std::int64_t> failing_since_ms;
  /// How often the dashboard was opened; a dismissed offer shows again when this changes.
  std::uint64_t opened = 0;
  std::optional<std::string> updated_from;
  bool installable = false;

  static constexpr auto fields() {
    using json::field;
    return json::record(
        "Status", field("phase", &Status::phase), field("current", &Status::current),
        field("version", &Status::version), field("notes", &Status::notes),
        field("published", &Status::published), field("received", &Status::received),
        field("total", &Status::total), field("message", &Status::message),
        field("checked_ms", &Status::checked_ms), field("next_check_ms", &Status::next_check_ms),
        field("error", &Status::error), field("failing_since_ms", &Status::failing_since_ms),
        field("opened", &Status::opened), field("updated_from", &Status::updated_from),
        field("installable", &Status::installable));
  }
};

}  // namespace belvora::update
