/*
 * Shows and saves the configuration and settles what becomes of settings from before. On the way
 * out config_view blanks the passwords; on the way in settings_to_save puts them back, sealing a
 * newly typed one or taking the sealed one from the settings in effect. That pairing lets a client
 * send back the view it received without losing a login. Saves then go through the shared settings
 * service under write_wrapper.
 */
#include "config/settle.h"
#include "json/value.h"
#include "logging/log.h"
#include "pms/logins.h"
#include "secret/sealer.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "shared/edits.h"

namespace belvora::server {
namespace {

// `take` is required, so a body without it is refused and not read as false, which would put the
// old settings away.
struct LegacyBody {
  bool take = false;

  static constexpr auto fields() {
    return json::record("LegacyBody", json::required("take", &LegacyBody::take));
  }
};

/// The settings as the page edits them. It learns that a password is stored, never which.
json::Value config_view(const shared::SettingsService::Shown& shown) {
  const auto& hotels = shown.config->hotels;
  json::Value view = shown.config->to_value();
  view["shared"] = json::to_value(shown.sync);
  for (std::size_t i = 0; i < hotels.size(); ++i) {
    // Pairs the two lists by index, so to_value has to write the hotels in the order in which the
    // configuration holds them.
    json::Value& login = view["hotels"][i]["pms"];
    login["password"] = "";
    login["password_sealed"] = "";
    login["password_set"] = util::has_text(hotels[i].pms.password_sealed);
    login["connected"] = pms::login_for_hotel(hotels, hotels[i]).has_value();
  }
  return view;
}

/// The password that the user typed for the house at `place`.
std::optional<std::string> typed_password(const json::Value& body, std::size_t place) {
  const auto& hotels = json::member(body, "hotels");
  // A missing list, a place beyond its end or a blank password all give nullopt, which
  // settings_to_save takes as "keep the stored one".
  if (!hotels.is_array() || place >= hotels.size()) return std::nullopt;
  auto password = json::member_as<std::string>(json::member(hotels[place], "pms"), "password");
  return password && util::has_text(*password) ? password : std::nullopt;
}

/// What a save means: `body` with what it leaves out or cannot know taken from the settings in
/// effect. Sealing reads the key file, so this blocks.
ApiResult<config::Config> settings_to_save(const ServerState& state, const json::Value& body) {
  // A list would read as the default settings, and so remove every house.
  if (!body.is_object()) return bad_request("configuration is not valid: expected an object");
  auto settings = config::Config::from_value(body);
  if (!settings) return bad_request("configuration is not valid: " + settings.error().chain());

  const auto in_effect = state.settings.snapshot();
  // A client that sends no city keeps the one in effect; otherwise saving would replace it with
  // whatever parsing fills in.
  if (!json::member(body, "market").contains("city"))
    settings->market.city = in_effect->market.city;
  // `place` moves on once per hotel in either branch, so it stays in step with the posted list
  // that typed_password looks into.
  for (std::size_t place = 0; auto& hotel : settings->hotels) {
    if (const auto password = typed_password(body, place++)) {
      auto sealed = state.sealer.seal(*password);
      if (!sealed)
        return internal("the system would not encrypt the password, so it was not saved");
      hotel.pms.password_sealed = *std::move(sealed);
    } else {
      // Looked up by key and not by place, so reordering the houses does not swap their passwords.
      // A house whose key is not in the settings in effect starts without one.
      const auto* stored = in_effect->find_hotel(hotel.key());
      hotel.pms.password_sealed = stored ? stored->pms.password_sealed : "";
    }
  }
  // Comes last, so that it works on settings whose city and passwords are already filled in.
  config::settle_config(*settings);
  return *std::move(settings);
}

Answer get_config(const ServerState& state, const Request&) {
  return json_response(config_view(state.shared.shown()));
}

Task<Answer> save_config(const ServerState& state, const Request& request) {
  const auto body =
      BV_CO_TRY(read_body<json::Value>(request.body, "configuration is not valid JSON"));
  // The sequence number that the client's copy carried under "shared". It goes along with the
  // save, so the service can tell which state the edit was based on; it may be absent.
  const auto seen_seq = json::member_as<std::uint64_t>(json::member(body, "shared"), "seq");
  const auto settings =
      BV_CO_TRY(co_await runtime::blocking([&] { return settings_to_save(state, body); }));
  BV_CO_TRY(co_await write_wrapper("saving the settings", [&] {
    return shared::save_config(state.shared, settings, seen_seq);
  }));
  BV_INFO("settings saved from the dashboard");
  // Answers with a fresh view, so the client goes on from the settings as they now stand and not
  // from what it posted.
  co_return get_config(state, request);
}

Task<Answer> legacy_settings(const ServerState& state, const Request& request) {
  const auto body =
      BV_CO_TRY(read_body<LegacyBody>(request.body, R"(expected {"take": true|false})"));
  if (body.take) {
    BV_CO_TRY(co_await write_wrapper("taking over the settings from before",
                                     [&] { return state.shared.take_over_legacy(); }));
    co_return ack("legacy taken over");
  }
  BV_CO_TRY(co_await write_wrapper("putting the settings from before away",
                                   [&] { return state.shared.put_away_legacy(); }));
  co_return ack("legacy put away");
}

}  // namespace

void add_settings_routes(Routes& routes) {
  routes.get("/api/config", get_config);
  routes.post("/api/config", Takes::kText, save_config);
  routes.post("/api/settings/legacy", Takes::kBytes, legacy_settings);
}

}  // namespace belvora::server
