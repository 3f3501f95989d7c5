#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "signals/ui_command.h"
#include "util/words.h"

/// The interface's pages, and how they and the shell speak to each other.
namespace belvora::ui {

enum class Page { kDashboard, kSidebar };

constexpr auto enum_words(Page) {
  return util::words("dashboard.html", "sidebar.html");
}

/// Where the local API serves the pages.
struct Site {
  std::uint16_t port = 0;
  std::string token;

  [[nodiscard]] std::string origin() const;
};

/// Holds the token, so it belongs neither in the log nor on a command line.
std::string page_url(const Site& site, Page page);

/// Defines `window.__BV__`, `window.bvApi` and `window.bvCommand`.
std::string initialization_script(const Site& site);

/// The command in a page's message. None, with a debug line, for anything else.
std::optional<signals::UiCommand> handle_ipc_message(std::string_view body);

}  // namespace belvora::ui
