#pragma once

#include <optional>
#include <vector>

#include "config/local/local_config.h"
#include "json/value.h"
#include "model/shared_parts.h"

namespace belvora::shared {

/// Everything that is the same on every computer of a client. It travels and is merged as plain
/// JSON, so that what a newer version has added survives.
struct Doc {
  /// A `Config::shared_value`, or a part of one; null stands for the defaults.
  json::Value config;
  std::vector<model::OfferTemplate> offer_templates;
  /// Belongs to the interface.
  json::Value offer_prefs;
  std::vector<model::OwnEvent> events;
  std::vector<model::ManualPrice> manual_prices;

  static std::optional<Doc> from_value(const json::Value& value);
  [[nodiscard]] json::Value to_value() const;

  /// Whether this version reads all of `value`, and so could edit it without losing anything.
  static bool is_understood(const json::Value& value);

  bool operator==(const Doc& other) const;
  static constexpr auto fields() {
    using json::field;
    return json::record("Doc", field("config", &Doc::config),
                        field("offer_templates", &Doc::offer_templates),
                        field("offer_prefs", &Doc::offer_prefs), field("events", &Doc::events),
                        field("manual_prices", &Doc::manual_prices));
  }
};

/// A document's `config` with this computer's part laid over it, settled. What is no object gives
/// the defaults.
Result<config::Config> config_from_value(const json::Value& config,
                                         const config::local::LocalConfig& own = {});

/// The settings that `document` puts into effect on this computer.
Result<config::Config> parse_doc_and_config(const json::Value& document,
                                            const config::local::LocalConfig& own = {});

/// A document's `config`, complete and settled, as a save would write it; unchanged when it cannot
/// be read.
json::Value refresh_from_settings(const json::Value& config);

}  // namespace belvora::shared
