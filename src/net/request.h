#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

/// The program's own HTTP and HTTPS requests. Each call blocks (see `runtime::blocking`), has a
/// connection of its own, and fails promptly once `stop` is triggered. Nothing is retried or
/// logged, and every status is an answer: its meaning is the caller's business.
namespace belvora::net {

struct Request {
  std::string method = "GET";
  std::string url;
  /// Each "Name: value", without a line end.
  std::vector<std::string> headers;
  std::string body;
  /// For connecting, and for every silence after that; a body may take as long as it keeps coming.
  std::chrono::milliseconds timeout = std::chrono::seconds(20);
};

/// Takes the answer's body in pieces of at most 64 KiB, on the calling thread. Its error ends the
/// request and becomes the request's.
using Sink = std::function<Result<>(std::string_view piece)>;

/// The answer's status. Redirects are followed, but never from HTTPS to HTTP, and credentials do
/// not go along to another host.
Result<int> request(const Request& request, const Sink& sink, const std::stop_token& stop = {});

struct Answer {
  int status = 0;
  std::string body;
};

/// The whole answer; fails with "more than {cap} bytes" as soon as its body grows past `cap`.
Result<Answer> fetch(const Request& request, std::uint64_t cap, const std::stop_token& stop = {});

/// A GET for at most 256 KiB, whose body is made valid UTF-8.
Result<Answer> get_json(std::string_view url, const std::stop_token& stop = {});

struct Download {
  std::string url;
  /// Created or emptied, whatever the status turns out to be; only this user can read it.
  std::filesystem::path file;
  /// The size announced; one byte more fails.
  std::uint64_t cap = 0;
  /// Told the bytes received so far, every 256 KiB and on reaching `cap`. May be empty.
  std::function<void(std::uint64_t)> on_progress;
};

/// The answer's status, once its body is on the disk.
Result<int> download(const Download& download, const std::stop_token& stop = {});

}  // namespace belvora::net
