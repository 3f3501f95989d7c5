/*
 * Clears out browser folders at start, then creates the window's own folder anew.
 */
#include "ui/folders.h"

#include "logging/log.h"
#include "moved/discard.h"

namespace belvora::ui {

namespace fs = std::filesystem;

void prepare_webview_folders(const moved::DataDir& dir, const Result<fs::path>& program,
                             config::BrowserEngine engine) {
  moved::discard_dir(dir.webview);
  // The folder lies beside the program and adds the suffix to its full file name. Without a known
  // path this step is skipped.
  if (program) moved::discard_dir(program->string() + ".WebView2");
  if (const auto created = platform::create_private_folder(dir.webview); !created) {
    BV_WARN("could not create the browser cache directory", {"path", dir.webview},
            {"error", created.error()});
  }

  // With this engine the profiles below are in use and must stay.
  if (engine != config::BrowserEngine::kWebview2) return;
  for (const auto& profile : {dir.browser, dir.root / "pms-browser", dir.root / "market-browser"}) {
    // A folder that is missing or cannot be examined is skipped without an exception.
    if (std::error_code ignored; !is_directory(profile, ignored)) continue;
    BV_LOG(kInfo, "Belvora", "removing the unused Edge profile", {"path", profile});
    moved::discard_dir(profile);
  }
}

}  // namespace belvora::ui
