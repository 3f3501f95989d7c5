#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "cloud/platform.h"
#include "config/local/settings_file.h"
#include "config/settings_in_effect.h"
#include "json/value_fwd.h"
#include "market/town.h"
#include "runtime/wake_up.h"
#include "shared/edit_error.h"
#include "signals/signals.h"
#include "util/clock.h"

namespace belvora::store {
class Store;
}

/// The settings that all computers of a client share. An edit takes effect here at once; the
/// exchange (shared/exchange.h) carries it to the others and brings theirs.
namespace belvora::shared {

struct Applied;
struct Doc;
struct Kept;
struct State;

/// How the last exchange went.
enum class Phase { kNotAnswered, kLocal, kAnswered, kOffline };

struct Timings {
  /// Between exchanges, and the longest pause after a failed one.
  std::chrono::milliseconds interval = std::chrono::seconds(20);
  /// After the first failure; it doubles with each further one.
  std::chrono::milliseconds first_retry = std::chrono::seconds(2);
  std::chrono::milliseconds without_credential = std::chrono::seconds(60);
  std::chrono::milliseconds after_unauthorised = std::chrono::seconds(300);
  /// How long a collection waits for the settings to be confirmed.
  std::chrono::milliseconds confirmation = std::chrono::seconds(6);
};

/// What the service works with; all of it outlives the service.
struct Surroundings {
  store::Store& store;
  config::SettingsInEffect& in_effect;
  market::Town& town;
  signals::Signals& signals;
  const cloud::Platform& platform;
  const util::Clock& clock;
  std::string computer_name;
  Timings timings{};
};

/// Any thread may use it. Whatever changes the settings writes the store, and so belongs on the
/// blocking pool; reading never waits for that.
class SettingsService {
 public:
  /// `load_state` builds it. Puts the document of `kept` into effect, or else the defaults.
  SettingsService(Surroundings surroundings, std::filesystem::path config_toml,
                  config::local::LocalConfig own, Kept kept);

  /// Applies `change` to the document in effect (shared/doc.h), stores the result, puts it into
  /// effect and has it sent. Does nothing when `change` refuses or changes nothing. Edits run one
  /// after the other, so `change` must not start another.
  EditResult edit_document(const std::function<EditResult(Doc&)>& change);

  /// Makes this computer's settings from before 1.25 those of every computer.
  EditResult take_over_legacy();
  EditResult put_away_legacy();

  /// config.toml. What is saved there takes effect with `reapply_to_config`.
  config::local::SettingsFile& own_part() { return own_part_; }
  void reapply_to_config();

  struct Shown {
    std::shared_ptr<const config::Config> config;
    model::SettingsSync sync;
  };
  /// The settings for the user to edit, with the `seq` that belongs to exactly these.
  [[nodiscard]] Shown shown() const;
  [[nodiscard]] model::SettingsSync sync_view() const { return shown().sync; }

  // What the exchange needs.

  [[nodiscard]] const Surroundings& surroundings() const { return surroundings_; }
  [[nodiscard]] std::shared_ptr<const State> snapshot() const { return state_.get(); }
  /// Commits what an exchange made of `asked_on`, with the edits made since carried onto it. The
  /// result is dropped when another exchange has committed in the meantime.
  void commit_exchange(const State& asked_on, Applied result);
  void set_phase(Phase phase);
  /// Notified when there is a change to send.
  runtime::WakeUp& wake() { return wake_; }

 private:
  using Lock = std::lock_guard<std::mutex>;

  EditResult commit_edit(const Lock& lock, Kept kept);
  /// After a failure, store and memory are as they were.
  Result<> commit(const Lock& lock, State next);
  void put_into_effect(const Lock& lock, State& state);
  std::shared_ptr<const config::Config> run_with(config::Config settings);
  void forget_nights(std::uint16_t horizon, std::uint16_t old_horizon);
  void publish_status();

  Surroundings surroundings_;
  config::local::SettingsFile own_part_;
  /// Held from reading the state to having replaced it, and taken before the store's writer.
  std::mutex changing_;
  util::Locked<std::shared_ptr<const State>> state_;
  std::atomic<Phase> phase_ = Phase::kNotAnswered;
  runtime::WakeUp wake_;
};

/// Reads config.toml and what the store knows of the shared settings, converts a config.toml from
/// before 1.25, and puts the settings into effect. What cannot be read is logged and left out.
std::unique_ptr<SettingsService> load_state(Surroundings surroundings,
                                            const std::filesystem::path& config_toml);

}  // namespace belvora::shared
