#pragma once

#include <filesystem>
#include <memory>

#include "browser/cdp/connection.h"
#include "runtime/task.h"

namespace belvora::browser::cdp {

/// One started or attached browser. `close_browser` ends it in good order, which saves its
/// cookies; merely dropping it closes its connection and ends it without waiting.
class Browser {
 public:
  /// What runs behind the connection. Destroying it ends that, without waiting.
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual Task<> close(Connection& connection) = 0;
  };

  Browser(std::filesystem::path profile, std::shared_ptr<Connection> connection,
          std::unique_ptr<Backend> backend);
  Browser(Browser&&) noexcept = default;
  Browser& operator=(Browser&& other) noexcept;
  ~Browser();

  [[nodiscard]] const std::filesystem::path& profile() const { return profile_; }
  [[nodiscard]] const std::shared_ptr<Connection>& connection() const { return connection_; }

 private:
  friend Task<> close_browser(Browser browser);

  std::filesystem::path profile_;
  std::shared_ptr<Connection> connection_;
  std::unique_ptr<Backend> backend_;
};

/// Never fails.
Task<> close_browser(Browser browser);

}  // namespace belvora::browser::cdp
