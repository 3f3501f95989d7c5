#pragma once

#include <memory>
#include <utility>

#include "config/config.h"
#include "util/locked.h"

namespace belvora::config {

/// The settings the program runs with. The shared settings replace them whole; everybody else
/// takes a snapshot and keeps it for the length of their work. Any thread may use it.
class SettingsInEffect {
 public:
  explicit SettingsInEffect(Config config = {}) { replace(std::move(config)); }

  /// Cheap, never null, and unaffected by later changes.
  [[nodiscard]] std::shared_ptr<const Config> snapshot() const { return config_.get(); }

  /// `config` is settled.
  void replace(Config config) { config_.set(std::make_shared<const Config>(std::move(config))); }

 private:
  util::Locked<std::shared_ptr<const Config>> config_;
};

}  // namespace belvora::config
