/*
 * Builds the addresses and the start script that give the pages their token, and turns the
 * messages they send back into commands. A message is reduced to one lower-case word, which is
 * looked up among the command names first and then among the other spellings.
 */
#include "ui/pages.h"

#include <array>
#include <utility>

#include "json/value.h"
#include "logging/log.h"
#include "ui/scripts.embedded.h"

namespace belvora::ui {
namespace {

using signals::UiCommand;

// Keep these in lower case: the word is lowered before the comparison, so a capital letter here
// would never match.
constexpr auto kOtherWords = std::to_array<std::pair<std::string_view, UiCommand>>({
    {"show_sidebar", UiCommand::kShowSidebar},
    {"showsidebar", UiCommand::kShowSidebar},
    {"show_dashboard", UiCommand::kShowDashboard},
    {"showdashboard", UiCommand::kShowDashboard},
    {"toggle_sidebar", UiCommand::kToggle},
    {"close", UiCommand::kHide},
    {"refresh_now", UiCommand::kRefresh},
    {"exit", UiCommand::kQuit},
});

std::string command_word(std::string_view body) {
  const auto message = json::parse(body);
  if (!message) return "";
  // "cmd" wins over "action", even if its value is not text; the word is then empty.
  const auto word =
      json::member_as<std::string>(*message, message->contains("cmd") ? "cmd" : "action");
  return util::ascii_lower(util::trim(word.value_or("")));
}

}  // namespace

std::string Site::origin() const {
  return fmt::format("http://127.0.0.1:{}", port);
}

std::string page_url(const Site& site, Page page) {
  // Encoded so that no character of the token can end or split the query.
  return fmt::format("{}/{}?t={}", site.origin(), util::word_of(page),
                     util::percent_encode(site.token));
}

std::string initialization_script(const Site& site) {
  // As JSON text the token arrives quoted and escaped, ready to be a script literal.
  return fmt::format("window.__BV__ = {{ token: {}, port: {}, page: \"dashboard\" }};\n{}",
                     json::to_text(site.token), site.port, scripts::kBridgeJs);
}

std::optional<UiCommand> handle_ipc_message(std::string_view body) {
  const std::string word = command_word(body);
  if (const auto command = util::from_word<UiCommand>(word)) return command;
  for (const auto& [other, command] : kOtherWords) {
    if (other == word) return command;
  }
  BV_DEBUG("ignoring unrecognised ipc message", {"body", body});
  return std::nullopt;
}

}  // namespace belvora::ui
