#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/doc.h"
#include "shared/service.h"
#include "store/store.h"
#include "support/manual_clock.h"
#include "support/paths.h"
#include "support/testing.h"

namespace belvora::shared {

/// One computer of a client, with its own data folder.
struct Computer {
  /// Without addresses it has no token either.
  explicit Computer(const std::vector<std::string>& platform_urls = {}, Timings waits = {});

  /// Starts the service anew on the same store and folder.
  void restart();

  /// In cents; none removes the price.
  void set_price(const std::string& id, std::optional<int> price);
  /// As the settings page does it.
  EditResult save(const std::function<void(config::Config&)>& change);

  [[nodiscard]] Doc document() const;
  [[nodiscard]] model::SettingsSync view() const { return signals.status.current().settings; }
  [[nodiscard]] model::SharedParts stored_parts() const;
  void execute(const std::string& sql) const;

  test::TempDir dir;
  test::ManualClock clock;
  std::unique_ptr<store::Store> store;
  config::SettingsInEffect in_effect;
  market::Town town;
  signals::Signals signals;
  cloud::Platform platform;
  Timings timings;
  std::unique_ptr<SettingsService> service;
};

}  // namespace belvora::shared
