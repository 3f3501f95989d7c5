#pragma once

#include <filesystem>

#include "ui/pages.h"

/// Hands things to the user's other programs. Nothing here waits, and a failure is logged.
namespace belvora::ui {

void open_in_shell(const std::filesystem::path& folder);

/// Shows pages in the default browser, for when there is no window. Other users can read a command
/// line, so the browser gets not the address with its token but a private file that leads there.
class DefaultBrowser {
 public:
  DefaultBrowser(Site site, std::filesystem::path data_folder)
      : site_(std::move(site)), folder_(std::move(data_folder)) {}
  DefaultBrowser(const DefaultBrowser&) = delete;
  DefaultBrowser& operator=(const DefaultBrowser&) = delete;
  /// Removes the files.
  ~DefaultBrowser();

  void open(Page page) const;

 private:
  [[nodiscard]] std::filesystem::path file_for(Page page) const;

  Site site_;
  std::filesystem::path folder_;
};

}  // namespace belvora::ui
