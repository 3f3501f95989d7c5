/*
 * Carries changes of the settings into the shared document, each through the service's
 * `edit_document` with a function that alters the document or refuses. The two small edits set
 * single members of `collection`, while `save_config` first stores this computer's own part and
 * then merges the rest from three versions.
 */
#include "shared/edits.h"

#include "shared/doc.h"
#include "shared/merge.h"
#include "shared/state.h"

namespace belvora::shared {
namespace {

/// Sets `members` in the `collection` section, which is created when the document has none.
EditResult set_in_collection(SettingsService& service, const json::Value& members) {
  return service.edit_document([&](Doc& doc) -> EditResult {
    const auto can_hold_keys = [](const json::Value& it) { return it.is_null() || it.is_object(); };
    // The order matters: `config` is indexed only once it is known to be null or an object.
    if (!can_hold_keys(doc.config) || !can_hold_keys(doc.config["collection"])) {
      return refuse("Die Einstellungen sind nicht lesbar.");
    }
    doc.config["collection"].update(members);
    return {};
  });
}

}  // namespace

EditResult save_config(SettingsService& service, const config::Config& settings,
                       std::optional<std::uint64_t> seen_seq) {
  const auto saved = service.own_part().save(
      [&](config::local::LocalConfig& own) { own = config::local::own_part(settings); });
  if (!saved) return not_saved(saved.error());

  const auto seen = Doc::from_value(service.snapshot()->document_at(seen_seq));
  // Completed in the same way as the document's config below, so that a default filled in on the
  // way does not pass for a change. An unreadable document gives a null base, and clashes then go
  // to `ours`.
  const json::Value base = seen ? refresh_from_settings(seen->config) : json::Value();
  const json::Value ours = settings.shared_value();
  if (!json::same(base, ours)) {
    BV_TRY(service.edit_document([&](Doc& doc) -> EditResult {
      doc.config = merge_documents(base, ours, refresh_from_settings(doc.config), Prefer::kOurs);
      return {};
    }));
  }
  // Needed even when the shared part is unchanged, as the own part has just been saved.
  service.reapply_to_config();
  return {};
}

EditResult set_auto_sync(SettingsService& service, std::optional<bool> on,
                         std::optional<std::uint32_t> minutes) {
  json::Value members = json::Value::object();
  if (on) members["auto_sync"] = *on;
  if (minutes) members["auto_sync_minutes"] = *minutes;
  return set_in_collection(service, members);
}

EditResult set_reader(SettingsService& service, const config::ReadingComputer& reader) {
  json::Value members;
  members["reader"] = json::to_value(reader);
  return set_in_collection(service, members);
}

}  // namespace belvora::shared
