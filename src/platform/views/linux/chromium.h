#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/process.h"
#include "platform/views/views.h"
#include "runtime/channel.h"
#include "runtime/watched.h"

namespace belvora::platform::views {

/// The program behind the hidden views.
Result<std::filesystem::path> view_program();

/// One headless Chromium on one folder, reached over its debugging pipe. It takes calls before its
/// process is up, and once it has ended it stays so.
class Chromium {
 public:
  /// Gets what happens to one session.
  class Listener {
   public:
    virtual void on_event(const std::string& method, json::Value params) = 0;
    /// The session is gone and already forgotten.
    virtual void on_session_lost() = 0;

   protected:
    ~Listener() = default;
  };

  /// Starts the process and serves it until `end`, a cancellation or its own exit. The process is
  /// gone when this returns.
  Task<> run(std::filesystem::path folder);

  /// `session` is empty for the browser itself.
  void call(const std::string& session, std::string method, json::Value params,
            View::Completion done);
  Task<Result<json::Value>> request(std::string session, std::string method, json::Value params);

  void listen(const std::string& session, Listener& listener);
  /// Also fails the session's calls, which Chromium would never answer.
  void forget(const std::string& session);

  /// Fails every call with `reason`, loses every session and lets the process exit.
  void end(const Error& reason);
  [[nodiscard]] bool has_ended() const { return end_.get().has_value(); }

 private:
  struct Call {
    std::string session;
    View::Completion done;
  };

  Task<> talk(Child& child);
  Task<> read_frames(Channel channel);
  Task<> write_frames(Channel channel);
  Task<> wait_for_exit(Child& child);
  void receive(std::string frame);
  void lose(std::string session);

  runtime::Channel<std::string> outbox_{SIZE_MAX};
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Call> calls_;
  std::map<std::string, Listener*> listeners_;
  runtime::Watched<std::optional<Error>> end_;
};

}  // namespace belvora::platform::views
