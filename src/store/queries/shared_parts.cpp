/*
 * Keeps the shared settings in two forms: offer templates and own nights as table rows, the offer
 * preferences, hand prices and sync state as texts under keys. A write replaces the parts as a
 * whole and never merges them. Reading and writing the set each run in one transaction, so that
 * the parts belong together.
 */
#include "store/queries/shared_parts.h"

#include "json/codec.h"
#include "logging/log.h"
#include "store/queries/kv.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

constexpr Select kTemplates{R"(
    SELECT id, name, lang, body, updated_at FROM offer_template ORDER BY name COLLATE NOCASE)",
                            "preparing the offer templates", "reading the offer templates",
                            "collecting the offer templates"};

// A template that clashes with an earlier one on a unique key takes its place instead of failing
// the write.
constexpr std::string_view kKeepTemplate = R"(
    INSERT OR REPLACE INTO offer_template (id, name, lang, body, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5))";

constexpr std::string_view kOwnEvents = R"(
    SELECT stay_date, label, impact FROM event_day WHERE source = 'user' ORDER BY stay_date, label)";

// On a clash the existing calendar row becomes an own night but keeps its region. From then on it
// counts as 'user', so the next replacement deletes it with the others.
constexpr std::string_view kKeepEvent = R"(
    INSERT INTO event_day (stay_date, label, impact, source, kind, region)
    VALUES (?1, ?2, ?3, 'user', 'own', '')
    ON CONFLICT (stay_date, label) DO UPDATE SET impact = excluded.impact, source = 'user', kind = 'own')";

// Opens no transaction of its own; the caller must hold one, since a failure after the first
// delete would otherwise lose the templates.
Result<> replace_parts(Connection& db, const model::SharedParts& parts) {
  BV_TRY(db.run("DELETE FROM offer_template"), "replacing the offer templates");
  for (const auto& offer : parts.offer_templates)
    BV_TRY(db.run(kKeepTemplate, offer), "keeping an offer template");
  BV_TRY(kv_set(db, kOfferPrefsKey, parts.offer_prefs));

  // Calendar entries from other sources stay.
  BV_TRY(db.run("DELETE FROM event_day WHERE source = 'user'"), "replacing the own nights");
  for (const auto& event : parts.events) BV_TRY(db.run(kKeepEvent, event), "keeping an own night");

  BV_TRY(kv_set(db, kManualPricesKey, json::to_text(parts.manual_prices)),
         "writing the hand prices");
  return {};
}

}  // namespace

Result<std::optional<std::string>> shared_settings_doc(Connection& db) {
  return kv_get(db, kSharedSettingsKey);
}

Result<model::SharedParts> read_shared_parts(Connection& db) {
  return with_tx(db, [&]() -> Result<model::SharedParts> {
    model::SharedParts parts;
    parts.offer_templates = BV_TRY(offer_templates(db));
    // With nothing stored, the preferences keep the default of a new SharedParts.
    if (auto prefs = BV_TRY(kv_get(db, kOfferPrefsKey))) parts.offer_prefs = *std::move(prefs);
    parts.events = BV_TRY(db.all<model::OwnEvent>(kOwnEvents), "reading the own nights");
    parts.manual_prices = BV_TRY(read_manual_prices(db));
    return parts;
  });
}

Result<> write_shared_parts(Connection& db, std::string_view state,
                            const std::optional<model::SharedParts>& parts) {
  return with_tx(db, [&]() -> Result<> {
    BV_TRY(kv_set(db, kSharedSettingsKey, state));
    // Without parts only the state is written, and the stored parts stay as they are.
    return parts ? replace_parts(db, *parts) : Result<>();
  });
}

Result<std::vector<model::OfferTemplate>> offer_templates(Connection& db) {
  return kTemplates.all<model::OfferTemplate>(db);
}

// A missing key reads as "[]" and so gives an empty list without a warning. Only a failing query
// is passed on as an error, so a broken list does not keep read_shared_parts from giving the other
// parts.
Result<std::vector<model::ManualPrice>> read_manual_prices(Connection& db) {
  const auto text = BV_TRY(kv_get(db, kManualPricesKey));
  auto prices = json::from_text<std::vector<model::ManualPrice>>(text.value_or("[]"));
  if (prices) return prices;
  BV_WARN("ignoring a list of hand prices that cannot be read", {"error", prices.error()});
  return std::vector<model::ManualPrice>();
}

}  // namespace belvora::store::queries
