/*
 * Passes commands to the program's window and keeps the theme in interface.json. Commands go
 * through the state's ui_commands channel without waiting for the window to act on them. The theme
 * takes its own way through post_prefs, which saves it first and then tells the window.
 */
#include "json/value.h"
#include "logging/log.h"
#include "moved/data_dir.h"
#include "platform/files.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "signals/ui_command.h"

namespace belvora::server {
namespace {

using runtime::SendResult;
using signals::UiCommand;

struct WindowBody {
  std::string action;

  static constexpr auto fields() {
    return json::record("WindowBody", json::required("action", &WindowBody::action));
  }
};

Answer post_window(const ServerState& state, const Request& request) {
  const auto body = BV_TRY(read_body<WindowBody>(request.body, R"(expected {"action": "..."})"));
  // Lowered first, so "Hide" and "hide" are the same action.
  const std::string action = util::ascii_lower(body.action);
  const auto command = util::from_word<UiCommand>(action);
  // The theme commands are refused here because they would reach the window without being saved;
  // post_prefs does both.
  if (!command || command == UiCommand::kThemeDark || command == UiCommand::kThemeLight) {
    return bad_request(fmt::format(
        "unknown window action {}; expected sidebar, dashboard, toggle, hide, refresh or quit",
        util::quote(action)));
  }
  // try_send gives its outcome back at once. A full and a closed channel both answer as
  // unavailable, but only the full one asks the user to try again.
  const SendResult result = state.ui_commands.try_send(*command);
  if (result == SendResult::kFull) {
    BV_WARN("UI command channel is full", {"action", action});
    return unavailable("the application is busy; try again");
  }
  if (result == SendResult::kClosed) {
    BV_WARN("UI command channel is closed", {"action", action});
    return unavailable("the application is shutting down");
  }
  return ack(action);
}

std::filesystem::path prefs_file(const ServerState& state) {
  return state.data_dir.root / "interface.json";
}

Task<Answer> get_prefs(const ServerState& state, const Request&) {
  const auto text =
      co_await runtime::blocking([&] { return platform::read_file(prefs_file(state)); });
  // A missing file, broken JSON and JSON that is not an object all lead to an empty object, so the
  // page can rely on getting an object.
  const auto prefs = json::parse(text.value_or(""));
  co_return json_response(prefs && prefs->is_object() ? *prefs : json::Value::object());
}

Task<Answer> post_prefs(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<json::Value>(request.body, "not JSON"));
  const auto theme = json::member_as<std::string>(body, "theme").value_or("");
  if (theme != "light" && theme != "dark") co_return bad_request("theme is light or dark");

  // Built from the checked theme alone, so other members of the body are not saved: {"theme":
  // "dark", "x": 1} is stored as {"theme": "dark"}.
  const std::string prefs = json::to_text(json::Value{{"theme", theme}});
  // Saving comes before telling the window. If it fails, the route ends here and the window keeps
  // its theme.
  BV_CO_TRY(co_await read_wrapper("saving the interface preferences", [&] -> Result<> {
    BV_TRY(platform::write_atomically(prefs_file(state), prefs), "writing interface.json");
    return {};
  }));
  const auto command = theme == "dark" ? UiCommand::kThemeDark : UiCommand::kThemeLight;
  if (state.ui_commands.try_send(command) != SendResult::kSent) {
    BV_DEBUG("the window could not be told the theme; it follows at the next start");
  }
  co_return json_text_response(prefs);
}

}  // namespace

void add_window_routes(Routes& routes) {
  routes.post("/api/window", Takes::kText, post_window);
  routes.get("/api/prefs", get_prefs);
  routes.post("/api/prefs", Takes::kBytes, post_prefs);
}

}  // namespace belvora::server
