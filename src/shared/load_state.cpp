/*
 * Builds the settings service at the start from config.toml and the store, and converts a
 * config.toml that still holds the old, undivided settings. `load_state` reads the file and the
 * stored `Kept`, adds the old settings as `legacy`, and has the result stored before the file is
 * cut down to this computer's own part. Where the stored state cannot be read or a file cannot be
 * written, a warning is logged and the start goes on.
 */
#include "logging/log.h"
#include "platform/files.h"
#include "shared/doc.h"
#include "shared/kept.h"
#include "shared/service.h"
#include "store/queries/shared_parts.h"
#include "store/store.h"

namespace belvora::shared {
namespace {

namespace fs = std::filesystem;
using config::local::LocalConfig;

// A failed read, a store without an entry and an unreadable text all give an empty `Kept`; only
// the second passes without a warning.
Kept read_kept(store::Store& store) {
  const auto text = store.with_reader(store::queries::shared_settings_doc);
  if (!text) {
    BV_WARN("the shared settings could not be read from the store", {"error", text.error()});
    return {};
  }
  if (!*text) return {};
  auto kept = json::from_text<Kept>(**text);
  if (kept) return *std::move(kept);
  BV_WARN(
      "what this computer knew of the shared settings cannot be read; the platform gives it again",
      {"error", kept.error()});
  return {};
}

json::Value legacy_document(store::Store& store, const config::Config& settings) {
  auto parts = store.with_reader(store::queries::read_shared_parts).value_or(model::SharedParts{});
  // The preferences come from the store as a JSON text; what does not parse, or is no object,
  // becomes an empty object.
  const auto prefs = json::parse(parts.offer_prefs);
  return Doc{.config = settings.shared_value(),
             .offer_templates = std::move(parts.offer_templates),
             .offer_prefs = prefs && prefs->is_object() ? *prefs : json::Value::object(),
             .events = std::move(parts.events),
             .manual_prices = std::move(parts.manual_prices)}
      .to_value();
}

/// Without a base, the platform's first answer decides whether the document is offered.
std::optional<Legacy> legacy_of(json::Value document, const Kept& kept, std::string now) {
  // An equal document is dropped only when there is a base. Without one it is kept with `offer`
  // false, and `apply_answer` sets that once it can compare with the platform's document.
  if (kept.base && json::same(document, effective_doc(kept))) return std::nullopt;
  return Legacy{std::move(document), std::move(now), kept.base.has_value()};
}

Result<> split_config_toml(const fs::path& path, const fs::path& copy, const LocalConfig& own) {
  // An existing copy is left alone: a later run may find config.toml already cut down, and copying
  // that would overwrite the whole one. If the copy fails, the function returns before config.toml
  // is touched.
  if (!platform::is_present(copy)) {
    const std::string whole = BV_TRY(platform::read_file(path), "keeping {}", copy.string());
    BV_TRY(platform::write_atomically(copy, whole), "keeping {}", copy.string());
  }
  return config::local::to_toml(own, path);
}

/// The store comes first: until it holds the old settings, the file must keep them.
void convert_config_toml(store::Store& store, const Kept& kept, const fs::path& path,
                         const LocalConfig& own) {
  const auto stored =
      store::queries::write_shared_parts(*store.lock_writer(), kept.to_json(), std::nullopt);
  if (!stored) {
    BV_WARN(
        "the settings from before 1.25 could not be kept; they are read again at the next start",
        {"error", stored.error()});
    return;
  }
  const fs::path copy = path.parent_path() / "config.toml.before-1.25";
  if (const auto split = split_config_toml(path, copy, own); !split) {
    BV_WARN("config.toml could not be written as this computer's own part",
            {"error", split.error()});
    return;
  }
  BV_INFO(
      "the settings from before 1.25 are this computer's contribution to its client's; config.toml "
      "holds its own part now",
      {"kept", copy});
}

}  // namespace

std::unique_ptr<SettingsService> load_state(Surroundings surroundings,
                                            const fs::path& config_toml) {
  store::Store& store = surroundings.store;
  auto [own, old_settings] = config::local::load(config_toml, surroundings.clock);
  Kept kept = read_kept(store);
  if (old_settings) {
    kept.legacy =
        legacy_of(legacy_document(store, *old_settings), kept, surroundings.clock.now_rfc3339());
    // `kept` must have its legacy settings by now, as it is stored just as it stands. The
    // conversion runs even when `legacy_of` gave none, since the file still has to be divided.
    convert_config_toml(store, kept, config_toml, own);
  }
  if (!platform::is_present(config_toml)) {
    const auto written = config::local::to_toml(own, config_toml);
    if (!written) BV_WARN("config.toml could not be written", {"error", written.error()});
  }
  return std::make_unique<SettingsService>(std::move(surroundings), config_toml, std::move(own),
                                           std::move(kept));
}

}  // namespace belvora::shared
