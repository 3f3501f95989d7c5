#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/settings_in_effect.h"
#include "json/fields.h"
#include "pms/adapter.h"
#include "pms/link/link.h"
#include "pms/logins.h"
#include "pms/report.h"
#include "pms/transfer.h"
#include "runtime/runtime.h"
#include "signals/signals.h"
#include "util/locked.h"

namespace belvora::pms {

struct PmsStatus {
  /// A transfer or a link check.
  bool running = false;
  bool ready = false;
  bool dry_run = false;
  std::optional<Report> last;
  std::optional<std::string> last_error;

  static constexpr auto fields() {
    using Self = PmsStatus;
    return json::record("PmsStatus", json::field("running", &Self::running),
                        json::field("ready", &Self::ready), json::field("dry_run", &Self::dry_run),
                        json::field("last", &Self::last),
                        json::field("last_error", &Self::last_error));
  }
};

struct ProbeBody {
  /// Empty for the page after signing in.
  std::string path;
  /// The hotel whose login is used; empty for the first active one that has a login.
  std::string property_key;

  static constexpr auto fields() {
    return json::record("ProbeBody", json::field("path", &ProbeBody::path),
                        json::field("property_key", &ProbeBody::property_key));
  }
};

/// Why a request was not carried out. `message` is the whole text for the caller.
struct Refusal {
  enum class Kind { kNoLogin, kBusy, kFailed };

  Kind kind;
  std::string message;
};

/// Everything that the rest of the program asks of the hotel system. One transfer or link check
/// runs at a time; each transfer that ends is logged and kept, and bumps the change revision.
///
/// Start-up builds the one there is. Any thread may use it, and it outlives the runtime's tasks.
class Transfers {
 public:
  struct Surroundings {
    runtime::Runtime& runtime;
    signals::Signals& signals;
    const config::SettingsInEffect& settings;
    /// `status::recompute`. It may block.
    std::function<void()> recompute_status;
    /// How long prices set by hand wait for their turn.
    runtime::Duration hand_price_patience = std::chrono::seconds(900);
  };

  Transfers(Context context, Surroundings surroundings);

  /// Starts a transfer of all houses and does not wait for it. Refuses with `kNoLogin` or `kBusy`.
  Result<void, Refusal> start();

  /// For the end of every collection run: recomputes the status and starts the transfer that a sync
  /// has asked for. During an update or another transfer the wish waits for the next collection.
  Task<> transfer_after_collection();

  /// Starts a task that transfers `scope` once no other transfer runs, with the settings in effect
  /// by then. It gives up when the user presses stop meanwhile, and logs how it ended.
  runtime::TaskHandle send_hand_prices(TransferScope scope);

  /// Signs in and links every hotel afresh. Refuses with `kBusy`. May be cancelled.
  Task<Result<std::vector<link::Link>, Refusal>> check_links();

  /// `Adapter::probe` with a hotel's login, also beside a transfer. Refuses with `kNoLogin` or
  /// `kFailed`.
  Task<Result<std::string, Refusal>> probe(ProbeBody body);

  [[nodiscard]] PmsStatus status() const;
  [[nodiscard]] std::vector<AdapterInfo> adapters() const;

 private:
  using Hold = signals::BusyFlag::Hold;

  Task<Result<Report>> run_transfer_task(Hold busy, std::optional<TransferScope> scope,
                                         signals::StopMark stop);
  void finish_transfer(const Result<Report>& result);
  Task<Result<Report>> transfer_in_turn(TransferScope scope, signals::StopMark stop);
  Task<> recompute_status() const;

  Context context_;
  Surroundings around_;
  util::Locked<LastTransfer> last_;
};

}  // namespace belvora::pms
