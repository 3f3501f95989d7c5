#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/launcher.h"
#include "cloud/platform.h"
#include "collect/run.h"
#include "config/computer.h"
#include "engine/engine.h"
#include "market/town.h"
#include "pms/transfers.h"
#include "runtime/runtime.h"
#include "secret/sealer.h"
#include "shared/service.h"
#include "signals/signals.h"
#include "store/store.h"
#include "support/manual_clock.h"
#include "support/pms/plain_system.h"
#include "support/sandbox.h"

namespace belvora::test {

/// One computer of a client with all that a collection needs, on a real store and real Chromium.
/// It does not pause between far nights. A failure ends the test.
struct CollectingComputer {
  /// `folder` is its data folder. Without `platform_urls` it has no platform.
  CollectingComputer(const std::filesystem::path& folder, const StandIn& booking,
                     const std::vector<std::string>& platform_urls = {},
                     const std::string& name = "Rezeption");
  ~CollectingComputer();

  /// Gives the client one hotel that follows the market's median for that many nights, all near.
  void set_up_hotel(std::uint16_t nights) const;
  void change_settings(const std::function<void(config::Config&)>& change) const;

  model::CollectionReport run(collect::Request request = {});
  /// Begins a run over the horizon, whose report `finish` waits for.
  void begin();
  model::CollectionReport finish();

  /// The first column of every row, as text.
  [[nodiscard]] std::vector<std::string> texts(std::string_view sql) const;

  ManualClock clock;
  config::Computer computer;
  secret::Sealer sealer;
  std::unique_ptr<store::Store> store;
  config::SettingsInEffect settings;
  market::Town town;
  signals::Signals signals;
  cloud::Platform platform;
  std::unique_ptr<shared::SettingsService> shared;
  engine::Engine engine{*store, clock, town};
  browser::Launcher launcher;
  PlainSystem hotel_system;
  runtime::Runtime runtime{4, "bv-async"};
  pms::Transfers transfers;
  collect::Context context;

 private:
  runtime::TaskHandle running_;
  std::optional<model::CollectionReport> report_;
};

}  // namespace belvora::test
