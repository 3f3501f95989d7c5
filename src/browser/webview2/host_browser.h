#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "browser/cdp/connection_state.h"
#include "json/value.h"
#include "platform/views/views.h"
#include "runtime/runtime.h"

namespace belvora::browser::webview2 {

struct Command {
  std::uint64_t id = 0;
  std::string method;
  json::Value params;
  std::optional<std::string> session_id;
};

/// Fails only for a text that is not JSON.
Result<Command> parse_command(std::string_view frame);

/// One registered browser: it answers the methods about targets itself, and passes every other to
/// the hidden view (the "lane") that the command's session names. Used on the host's thread only.
class HostBrowser : public std::enable_shared_from_this<HostBrowser> {
 public:
  HostBrowser(runtime::Runtime& loop, platform::views::ViewRuntime& views,
              std::filesystem::path profile, std::shared_ptr<cdp::ConnectionState> connection);

  /// Answers exactly once, now or later.
  void serve_frame(Command command);

  /// Closes the lanes, then the connection.
  void close();

 private:
  using CollectorLane = std::unique_ptr<platform::views::View>;

  Task<> answer_version(std::uint64_t id);
  Task<> open_lane(std::uint64_t id, std::string target_id);
  void forward(Command command);
  void close_lane(std::string target_id);
  void close_lanes();

  runtime::Runtime& loop_;
  platform::views::ViewRuntime& views_;
  std::filesystem::path profile_;
  std::shared_ptr<cdp::ConnectionState> connection_;
  /// None before the first lane.
  std::shared_ptr<platform::views::Environment> environment_;
  /// By target id, which is also the lane's session id.
  std::map<std::string, CollectorLane> lanes_;
  std::uint64_t next_lane_ = 1;
};

}  // namespace belvora::browser::webview2
