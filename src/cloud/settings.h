#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cloud/platform.h"
#include "json/value.h"

/// The one settings document that the platform keeps for a client.
namespace belvora::cloud {

/// A save that the platform holds.
struct Stored {
  std::string id;
  std::uint64_t rev = 0;
  std::string saved_at;
  /// The computer that saved it, and when that computer made the change.
  std::string by;
  std::string edited_at;
  json::Value doc;

  static constexpr auto fields() {
    using json::required;
    return json::record("Stored", required("id", &Stored::id), required("rev", &Stored::rev),
                        required("saved_at", &Stored::saved_at), required("by", &Stored::by),
                        required("edited_at", &Stored::edited_at), required("doc", &Stored::doc));
  }
};

struct SettingsAnswer {
  std::optional<Stored> current;
  /// Whether the platform knows the save that the request named.
  bool known = false;

  static constexpr auto fields() {
    return json::record("SettingsAnswer", json::field("current", &SettingsAnswer::current),
                        json::required("known", &SettingsAnswer::known));
  }
};

struct SaveSettings {
  /// The id of the save that the change was made on.
  std::optional<std::string> base;
  json::Value doc;
  std::string edited_at;
  std::string by;

  static constexpr auto fields() {
    using S = SaveSettings;
    return json::record("SaveSettings", json::field("base", &S::base), json::field("doc", &S::doc),
                        json::field("edited_at", &S::edited_at), json::field("by", &S::by));
  }
};

struct Saved {
  std::string id;
  std::uint64_t rev = 0;
  std::string saved_at;

  static constexpr auto fields() {
    return json::record("Saved", json::required("id", &Saved::id),
                        json::required("rev", &Saved::rev),
                        json::required("saved_at", &Saved::saved_at));
  }
};

/// None when the save with the id `have` is still the current one.
Task<Outcome<std::optional<SettingsAnswer>>> fetch_settings(const Platform& platform,
                                                            std::optional<std::string> have);

/// Gives what the platform holds instead when that is no longer the base of `save`.
Task<Outcome<std::variant<Saved, SettingsAnswer>>> save_settings(const Platform& platform,
                                                                 SaveSettings save);

}  // namespace belvora::cloud
