/*
 * Opens folders and pages in the user's default programs. A page goes by way of a small redirect
 * file, which is written first and then handed to the browser; both kinds of failure end in the
 * same warning.
 */
#include "ui/open.h"

#include "logging/log.h"
#include "platform/desktop/open.h"
#include "platform/files.h"

namespace belvora::ui {
namespace {

namespace fs = std::filesystem;

// The callback owns its copy of the text, so it can be called after the caller has returned.
auto warn_about(std::string target) {
  return [target = std::move(target)](const Error& error) {
    BV_WARN("could not open target in the shell", {"target", target}, {"error", error});
  };
}

/// A page address has no character that HTML would need escaped.
std::string redirect_to(std::string_view address) {
  return fmt::format(R"(<!doctype html>
<html lang="de">
<meta charset="utf-8">
<meta http-equiv="refresh" content="0; url={0}">
<title>Belvora</title>
<a href="{0}">Belvora öffnen</a>
</html>
)",
                     address);
}

}  // namespace

void open_in_shell(const fs::path& folder) {
  platform::desktop::open_with_default_program(folder, warn_about(folder.string()));
}

DefaultBrowser::~DefaultBrowser() {
  // With an error code nothing is thrown from the destructor, and a page that was never opened has
  // no file to remove.
  std::error_code ignored;
  for (const Page page : {Page::kDashboard, Page::kSidebar}) fs::remove(file_for(page), ignored);
}

void DefaultBrowser::open(Page page) const {
  // Names the page without its token, since this text goes to the log.
  const auto warn = warn_about(fmt::format("{}/{}", site_.origin(), util::word_of(page)));
  const fs::path file = file_for(page);
  if (const auto written = platform::write_atomically(file, redirect_to(page_url(site_, page)))) {
    platform::desktop::open_with_default_program(file, warn);
  } else {
    warn(written.error().context(fmt::format("writing {}", file.string())));
  }
}

// One fixed name per page, such as open-dashboard.html, so that opening again replaces the file
// and the destructor finds it.
fs::path DefaultBrowser::file_for(Page page) const {
  return folder_ / fmt::format("open-{}", util::word_of(page));
}

}  // namespace belvora::ui
