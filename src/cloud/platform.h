#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/request.h"
#include "runtime/task.h"
#include "util/result.h"

/// The maker's platform, through which the computers of one client share settings and reads.
namespace belvora::cloud {

struct PlatformError {
  enum class Kind {
    /// This installation has no token; nothing was sent.
    kNoCredential,
    kUnauthorised,
    /// No address gave an answer.
    kUnanswered,
    kFailed,
  };

  Kind kind = Kind::kFailed;
  std::string text;
};

template <typename T = void>
using Outcome = Result<T, PlatformError>;

inline constexpr std::uint64_t kMebibyte = 1024 * 1024;

struct Request {
  std::string method = "GET";
  /// With its query; begins with a slash.
  std::string path;
  std::vector<std::string> headers;
  std::string body;
  /// For each address.
  std::chrono::milliseconds timeout{};
  /// A longer answer counts as none.
  std::uint64_t cap = 4 * kMebibyte;
};

struct Timeouts {
  std::chrono::milliseconds settings = std::chrono::seconds(30);
  std::chrono::milliseconds reads = std::chrono::seconds(120);
};

/// The platform's addresses and this installation's token. Any task may use it.
class Platform {
 public:
  /// `token` is not empty. Without one, every request fails at once.
  Platform(std::vector<std::string> base_urls, std::optional<std::string> token,
           Timeouts timeouts = {});

  /// The first answer below status 500, asking the addresses in order; 401 is an error. Cancelling
  /// the task, by `runtime::until` too, breaks the request off.
  Task<Outcome<net::Answer>> request(Request request) const;

  [[nodiscard]] bool has_credential() const { return token_.has_value(); }
  [[nodiscard]] const Timeouts& timeouts() const { return timeouts_; }

 private:
  Outcome<net::Answer> send_blocking(const Request& request, const std::stop_token& stop) const;

  std::vector<std::string> base_urls_;
  std::optional<std::string> token_;
  Timeouts timeouts_;
};

/// Fails, with the status and the start of the body, unless the status is 200 to 299.
Outcome<> check_status(const net::Answer& answer);

[[nodiscard]] inline std::unexpected<PlatformError> failed(std::string text) {
  return std::unexpected(PlatformError{.text = std::move(text)});
}

}  // namespace belvora::cloud
