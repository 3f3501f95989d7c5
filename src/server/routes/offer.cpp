/*
 * Keeps the offer preferences and the offer templates. Reads go through read_wrapper to the store,
 * while changes go through edit_wrapper, which lends the shared document to a lambda that alters
 * it in place and returns an EditResult. A posted template is first checked and trimmed by
 * template_of, outside the edit; its id, if it has none, is chosen inside the edit, where the
 * existing templates can be seen. Saving and deleting share remove_template.
 */
#include <algorithm>

#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "shared/doc.h"
#include "store/queries/kv.h"
#include "store/queries/shared_parts.h"
#include "store/store.h"
#include "util/text.h"

namespace belvora::server {
namespace {

using model::OfferTemplate;

// Compared with the size of the raw request body, and a larger one is refused. The limits for name
// and body below shorten the text instead.
constexpr std::size_t kLargestPrefs = 65'536;
// Limits the id of a template as well as its name.
constexpr std::size_t kLongestName = 80;
constexpr std::size_t kLongestBody = 20'000;
constexpr std::size_t kLongestLanguage = 35;

// Only name and body are required while parsing. An id or language left out arrives at template_of
// with its default value and is judged there.
struct OfferTemplateBody {
  /// Blank for a new template.
  std::string id;
  std::string name;
  std::string lang;
  std::string body;

  static constexpr auto fields() {
    using B = OfferTemplateBody;
    return json::record("OfferTemplateBody", json::field("id", &B::id),
                        json::required("name", &B::name), json::field("lang", &B::lang),
                        json::required("body", &B::body));
  }
};

Task<Answer> get_prefs(const ServerState& state, const Request&) {
  const auto text = BV_CO_TRY(co_await read_wrapper("reading the offer preferences", [&] {
    return state.store.with_reader(
        [](auto& db) { return store::queries::kv_get(db, store::queries::kOfferPrefsKey); });
  }));
  // Preferences that are missing, unreadable or something other than an object come back as an
  // empty object, so a client can rely on getting one.
  const auto prefs = json::parse(text.value_or(""));
  co_return json_response(prefs && prefs->is_object() ? *prefs : json::Value::object());
}

Task<Answer> save_prefs(const ServerState& state, const Request& request) {
  // Checked before parsing, so an oversized body is not parsed at all.
  if (request.body.size() > kLargestPrefs) co_return bad_request("too large");
  const auto prefs = BV_CO_TRY(read_body<json::Value>(request.body, "not JSON"));
  // get_prefs would show any other JSON value as an empty object, so it is refused before it can
  // be kept.
  if (!prefs.is_object()) co_return bad_request("an object");
  BV_CO_TRY(co_await edit_wrapper(state, "keeping the offer preferences", [&](shared::Doc& doc) {
    // Replaces the preferences as a whole; keys that the client leaves out are gone, not merged.
    doc.offer_prefs = prefs;
    return shared::EditResult();
  }));
  co_return ack("offer preferences saved");
}

// Tests the form only, not whether the language exists. Each part between hyphens needs 2 to 8
// letters or digits, and the first at most 3, letters only. "de-AT" splits into "de" and "AT" and
// passes; "d" is too short, "germ-AT" has a first part of 4 and "e1-GB" has a digit in it.
bool is_language_code(std::string_view code) {
  const auto parts = util::split(code, '-');
  const auto fits = [](std::string_view part) {
    return part.size() >= 2 && part.size() <= 8 && std::ranges::all_of(part, util::is_ascii_alnum);
  };
  return code.size() <= kLongestLanguage && std::ranges::all_of(parts, fits) &&
         parts.front().size() <= 3 && std::ranges::all_of(parts.front(), util::is_ascii_letter);
}

/// Its id is empty when it is a new one.
ApiResult<OfferTemplate> template_of(const OfferTemplateBody& posted, UtcTime now) {
  if (!util::has_text(posted.name) || !util::has_text(posted.body)) {
    return bad_request("Eine Vorlage braucht einen Namen und einen Text.");
  }
  // Trimmed and cut before the prefix is tested, so the id that is tested is the one that is kept.
  const auto id = util::take_chars(util::trim(posted.id), kLongestName);
  // Ids with this prefix belong to the supplied templates, so a user's template can neither take
  // nor replace one.
  if (id.starts_with("bv-")) {
    return bad_request(
        "Die mitgelieferten Vorlagen bleiben, wie sie sind; speichern Sie unter einem eigenen "
        "Namen.");
  }
  const auto lang = util::trim(posted.lang);
  if (!is_language_code(lang)) {
    return bad_request(fmt::format("„{}“ ist kein Sprachcode wie de-AT, en-GB oder fr.", lang));
  }
  // The name is trimmed, but the body keeps its leading and trailing white space and is only cut
  // to length.
  return OfferTemplate{.id = std::string(id),
                       .name = std::string(util::take_chars(util::trim(posted.name), kLongestName)),
                       .lang = std::string(lang),
                       .body = std::string(util::take_chars(posted.body, kLongestBody)),
                       .updated_at = util::rfc3339(now)};
}

/// "own-" and the digits of the first second from `time` on that no template is named after.
std::string free_id(const std::vector<OfferTemplate>& templates, UtcTime time) {
  // A time written as 2025-03-04T05:06:07Z gives "own-20250304050607"; if that is taken, the next
  // try ends in 08. The loop ends because the list of templates is finite and each second gives a
  // new id.
  for (;; time += std::chrono::seconds(1)) {
    std::string id = "own-";
    std::ranges::copy_if(util::rfc3339(time), std::back_inserter(id), util::is_digit);
    if (std::ranges::find(templates, id, &OfferTemplate::id) == templates.end()) return id;
  }
}

// Tells whether anything was removed. delete_template turns a false into a refusal, while
// save_template ignores it, as a new template has nothing to replace.
bool remove_template(shared::Doc& doc, std::string_view id) {
  return std::erase_if(doc.offer_templates, [&](const auto& held) { return held.id == id; }) > 0;
}

Task<Answer> list_templates(const ServerState& state, const Request&) {
  co_return json_response(BV_CO_TRY(co_await read_wrapper("listing the offer templates", [&] {
    return state.store.with_reader(store::queries::offer_templates);
  })));
}

Task<Answer> save_template(const ServerState& state, const Request& request) {
  const auto posted = BV_CO_TRY(read_body<OfferTemplateBody>(request.body, "not a template"));
  const UtcTime now = state.clock.now();
  auto kept = BV_CO_TRY(template_of(posted, now));
  BV_CO_TRY(co_await edit_wrapper(state, "keeping an offer template", [&](shared::Doc& doc) {
    // Chosen against the very document being edited, so it cannot clash with a template held
    // there. `kept` is captured by reference, which is how the new id gets into the response.
    if (kept.id.empty()) kept.id = free_id(doc.offer_templates, now);
    // Removing first makes this an insert or a replacement: an id already held does not end up
    // twice, and a changed template moves to the end of the list.
    remove_template(doc, kept.id);
    doc.offer_templates.push_back(kept);
    return shared::EditResult();
  }));
  co_return json_response(kept);
}

Task<Answer> delete_template(const ServerState& state, const Request& request) {
  BV_CO_TRY(co_await edit_wrapper(state, "forgetting an offer template", [&](shared::Doc& doc) {
    return remove_template(doc, request.id) ? shared::EditResult()
                                            : shared::refuse("Diese Vorlage gibt es nicht.");
  }));
  co_return ack("template deleted");
}

}  // namespace

void add_offer_routes(Routes& routes) {
  routes.get("/api/offer/prefs", get_prefs);
  routes.post("/api/offer/prefs", Takes::kBytes, save_prefs);
  routes.get("/api/offer/templates", list_templates);
  routes.post("/api/offer/templates", Takes::kBytes, save_template);
  routes.del("/api/offer/templates/{id}", Takes::kNothing, delete_template);
}

}  // namespace belvora::server
