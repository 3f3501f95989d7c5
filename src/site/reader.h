#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "browser/cdp/browser.h"
#include "browser/cdp/tab.h"
#include "config/sections.h"
#include "model/town_area.h"
#include "site/search.h"

namespace belvora::browser {
class Launcher;
}

namespace belvora::site {

/// The booking site in a browser, for the length of one collection. The browser starts when it is
/// first needed, and each lane is a tab that stays on the search page. Used by one task, whose
/// branches may read on different lanes at the same time.
class Reader {
 public:
  struct Setup {
    std::string base_url;
    Destination destination;
    /// Says which browser reads.
    config::CollectionConfig settings;
    /// For one page or call.
    std::chrono::milliseconds patience{};
  };

  Reader(browser::Launcher& launcher, Setup setup);

  /// An error of these two has `kRefusedCode` when the site refused.
  Task<Result<std::vector<model::TownArea>>> areas();
  Task<Result<>> open_lanes(std::size_t count);

  /// Makes `searches` one after the other on an open lane, with at most `pages` calls. Ends early
  /// at a refusal and at the lane's third unanswered call in a row.
  Task<Result<Batch>> read(std::size_t lane, std::span<const Search> searches, std::uint32_t pages);

  /// Parks the lanes on a blank page and waits for the browser to end.
  Task<> close();

 private:
  struct Lane {
    browser::cdp::Tab tab;
    std::uint32_t unanswered = 0;
  };

  Task<Result<>> start_browser();
  Task<Result<Lane>> open_lane();

  browser::Launcher& launcher_;
  Setup setup_;
  std::optional<browser::cdp::Browser> browser_;
  std::vector<Lane> lanes_;
};

}  // namespace belvora::site
