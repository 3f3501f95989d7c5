#include "browser/cdp/browser.h"

namespace belvora::browser::cdp {

Browser::Browser(std::filesystem::path profile, std::shared_ptr<Connection> connection,
                 std::unique_ptr<Backend> backend)
    : profile_(std::move(profile)),
      connection_(std::move(connection)),
      backend_(std::move(backend)) {}

Browser& Browser::operator=(Browser&& other) noexcept {
  Browser taken(std::move(other));
  std::swap(profile_, taken.profile_);
  std::swap(connection_, taken.connection_);
  std::swap(backend_, taken.backend_);
  return *this;
}

Browser::~Browser() {
  if (connection_) connection_->mark_closed();
}

Task<> close_browser(Browser browser) {
  // A parameter lives as long as the coroutine's frame, which the caller may keep.
  const Browser closing = std::move(browser);
  co_await closing.backend_->close(*closing.connection_);
}

}  // namespace belvora::browser::cdp
