#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"
#include "model/severity.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/words.h"

namespace belvora::model {

/// How a source of the market has fared in its last runs.
struct SourceHealth {
  std::string source;
  bool enabled = true;
  std::optional<std::string> last_success;
  std::optional<std::string> last_error;
  std::uint32_t consecutive_failures = 0;
  /// 0 to 1.
  double success_rate = 1;
  std::int64_t observations_last_run = 0;

  bool operator==(const SourceHealth&) const = default;
  static constexpr auto fields() {
    using json::field;
    using S = SourceHealth;
    return json::record("SourceHealth", field("source", &S::source), field("enabled", &S::enabled),
                        field("last_success", &S::last_success),
                        field("last_error", &S::last_error),
                        field("consecutive_failures", &S::consecutive_failures),
                        field("success_rate", &S::success_rate),
                        field("observations_last_run", &S::observations_last_run));
  }
};

enum class SyncState { kNotLoaded, kNewer, kOffline, kLocal, kSending, kSynced };

constexpr auto enum_words(SyncState) {
  return util::words("", "newer", "offline", "local", "sending", "synced");
}

/// Where this computer's settings stand against those of the client's other computers.
struct SettingsSync {
  SyncState state = SyncState::kNotLoaded;
  /// For the user.
  std::string message;
  /// Numbers the document in effect; a save says which one the user was looking at.
  std::uint64_t seq = 0;
  bool editable = false;
  /// The platform's last save that this computer knows.
  std::optional<std::uint64_t> rev;
  std::optional<std::string> saved_at;
  std::optional<std::string> saved_by;
  std::optional<std::string> pending_since;
  /// When the settings from before 1.25 were set aside, while they are on offer.
  std::optional<std::string> legacy;

  bool operator==(const SettingsSync&) const = default;
  static constexpr auto fields() {
    using json::field;
    using S = SettingsSync;
    return json::record("SettingsSync", field("state", &S::state), field("message", &S::message),
                        field("seq", &S::seq), field("editable", &S::editable),
                        field("rev", &S::rev), field("saved_at", &S::saved_at),
                        field("saved_by", &S::saved_by), field("pending_since", &S::pending_since),
                        field("legacy", &S::legacy));
  }
};

/// What a collection asked of the booking site.
struct SourceLoad {
  std::uint64_t searches = 0;
  std::uint64_t challenges = 0;
  std::uint64_t bytes = 0;
  /// Reads taken from the reading computer instead.
  std::uint64_t shared = 0;

  bool operator==(const SourceLoad&) const = default;
  static constexpr auto fields() {
    using json::field;
    using L = SourceLoad;
    return json::record("SourceLoad", field("searches", &L::searches),
                        field("challenges", &L::challenges), field("bytes", &L::bytes),
                        field("shared", &L::shared));
  }
};

struct CollectionReport {
  std::string scope;
  UtcTime started_at;
  UtcTime finished_at;
  std::uint64_t elapsed_ms = 0;
  std::uint64_t nights = 0;
  std::uint64_t nights_read = 0;
  std::uint64_t nights_landed = 0;
  std::uint64_t failed = 0;
  std::int64_t prices = 0;
  SourceLoad load;
  std::string status;
  std::optional<std::string> error;
  bool refused = false;

  bool operator==(const CollectionReport&) const = default;
  static constexpr auto fields() {
    using json::field;
    using R = CollectionReport;
    return json::record(
        "CollectionReport", field("scope", &R::scope), field("started_at", &R::started_at),
        field("finished_at", &R::finished_at), field("elapsed_ms", &R::elapsed_ms),
        field("nights", &R::nights), field("nights_read", &R::nights_read),
        field("nights_landed", &R::nights_landed), field("failed", &R::failed),
        field("prices", &R::prices), field("load", &R::load), field("status", &R::status),
        field("error", &R::error), field("refused", &R::refused));
  }
};

/// The program's verdict on its own state, which the tray and every view show. A default one is
/// that of a program that has just started.
struct AppStatus {
  Severity severity = Severity::kAmber;
  /// The time of the newest usable collection, as the store has it.
  std::optional<std::string> last_updated;
  bool collecting = false;
  /// None until a collection has ended in this process.
  std::optional<CollectionReport> last_collection;
  std::string headline = "Starting up";
  std::int64_t open_opportunities = 0;
  Cents total_opportunity;
  std::vector<SourceHealth> sources;
  bool stale = true;
  SettingsSync settings;

  bool operator==(const AppStatus&) const = default;
  static constexpr auto fields() {
    using json::field;
    using A = AppStatus;
    return json::record(
        "AppStatus", field("severity", &A::severity), field("last_updated", &A::last_updated),
        field("collecting", &A::collecting), field("last_collection", &A::last_collection),
        field("headline", &A::headline), field("open_opportunities", &A::open_opportunities),
        field("total_opportunity", &A::total_opportunity), field("sources", &A::sources),
        field("stale", &A::stale), field("settings", &A::settings));
  }
};

}  // namespace belvora::model
