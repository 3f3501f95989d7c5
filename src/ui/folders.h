#pragma once

#include <filesystem>

#include "config/config.h"
#include "moved/data_dir.h"

namespace belvora::ui {

/// Gives the window an empty web-view folder, and discards the browser folders that nothing uses
/// with `engine`. Call it before any browser can start.
void prepare_webview_folders(const moved::DataDir& dir,
                             const Result<std::filesystem::path>& program,
                             config::BrowserEngine engine);

}  // namespace belvora::ui
