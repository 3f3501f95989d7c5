/*
 * Reads the shared settings document from JSON, writes it back, and makes the settings in use from
 * it and the computer's own. Doc::is_understood finds out by a round trip whether this program
 * would lose anything of a document.
 */
#include "shared/doc.h"

#include <algorithm>

#include "config/settle.h"

namespace belvora::shared {
namespace {

/// Whether `written` says all that `pattern` says. A null says nothing, and 1 says what 1.0 does.
bool json_covers(const json::Value& written, const json::Value& pattern) {
  if (pattern.is_null()) return true;
  if (pattern.is_number()) {
    return written.is_number() && written.get<double>() == pattern.get<double>();
  }
  // Arrays must have the same length and order: [1, 5] covers [1, null] but not [1].
  if (pattern.is_array()) {
    return written.is_array() &&
           std::equal(written.begin(), written.end(), pattern.begin(), pattern.end(), json_covers);
  }
  // Only the pattern's members are looked up, so `written` may hold more: {"a": 1, "b": 2} covers
  // {"a": 1.0}.
  if (pattern.is_object()) {
    return written.is_object() &&
           std::ranges::all_of(
               pattern.get_ref<const json::Value::object_t&>(), [&](const auto& member) {
                 return json_covers(json::member(written, member.first), member.second);
               });
  }
  return json::same(written, pattern);
}

}  // namespace

std::optional<Doc> Doc::from_value(const json::Value& value) {
  auto read = json::from_value<Doc>(value);
  if (!read) return std::nullopt;
  return *std::move(read);
}

json::Value Doc::to_value() const {
  return json::to_value(*this);
}

// Reads the value and writes it again. A member that the reading drops is missing from the result,
// so the pattern is not covered and the answer is false. The config gets a round trip of its own,
// through config::Config.
bool Doc::is_understood(const json::Value& value) {
  const auto doc = from_value(value);
  if (!doc || !value.is_object()) return false;

  // Earlier versions wrote these, and nothing is lost with them.
  json::Value pattern = value;
  pattern.erase("presets");
  pattern.erase("hidden_presets");
  if (!json_covers(doc->to_value(), pattern)) return false;

  if (doc->config.is_null()) return true;
  const auto settings = config::Config::from_value(doc->config);
  return settings && json_covers(settings->shared_value(), doc->config);
}

bool Doc::operator==(const Doc& other) const {
  return json::same(config, other.config) && offer_templates == other.offer_templates &&
         json::same(offer_prefs, other.offer_prefs) && events == other.events &&
         manual_prices == other.manual_prices;
}

Result<config::Config> config_from_value(const json::Value& config,
                                         const config::local::LocalConfig& own) {
  config::Config settings;
  // Anything but an object, such as null, leaves the defaults in place, while an object that
  // cannot be read is an error.
  if (config.is_object()) settings = BV_TRY(config::Config::from_value(config));
  settings.config_version = config::kConfigVersion;
  // Laid over before settling, so that settle_config works on the combined values.
  config::local::lay_over(settings, own);
  config::settle_config(settings);
  return settings;
}

Result<config::Config> parse_doc_and_config(const json::Value& document,
                                            const config::local::LocalConfig& own) {
  const auto doc = Doc::from_value(document);
  if (!doc) return fail("the settings are not a document this program reads");
  return config_from_value(doc->config, own);
}

json::Value refresh_from_settings(const json::Value& config) {
  const auto settings = config_from_value(config);
  // A config that cannot be read comes back unchanged, so nothing of it is lost.
  return settings ? settings->shared_value() : config;
}

}  // namespace belvora::shared
