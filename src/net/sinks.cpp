/*
 * Builds the program's usual kinds of request on `net::request`, each with a sink that decides
 * what becomes of the body. `fetch` gathers it in memory and `download` writes it to a file, and
 * both enforce their limit piece by piece, so that an oversized answer ends the transfer early.
 * `get_json` is `fetch` with a fixed limit and a repair of the text.
 */
#include "net/request.h"
#include "platform/files.h"
#include "util/text.h"

namespace belvora::net {
namespace {

constexpr std::uint64_t kJsonCap = 256 * 1024;
constexpr std::uint64_t kProgressStep = 256 * 1024;
constexpr std::chrono::seconds kDownloadTimeout(120);

Request get_anything(std::string_view url) {
  return {.url = std::string(url), .headers = {"Accept: */*"}};
}

}  // namespace

Result<Answer> fetch(const Request& request, std::uint64_t cap, const std::stop_token& stop) {
  Answer answer;
  const auto collect = [&](std::string_view piece) -> Result<> {
    // Checked before appending, so the body never grows past `cap`; exactly `cap` bytes still
    // pass.
    if (answer.body.size() + piece.size() > cap) return fail("more than {} bytes", cap);
    answer.body += piece;
    return {};
  };
  answer.status = BV_TRY(net::request(request, collect, stop));
  return answer;
}

Result<Answer> get_json(std::string_view url, const std::stop_token& stop) {
  Answer answer = BV_TRY(fetch(get_anything(url), kJsonCap, stop));
  answer.body = util::lossy_utf8(answer.body);
  return answer;
}

Result<int> download(const Download& download, const std::stop_token& stop) {
  const auto not_written = [&](const auto& result) {
    return fail("writing {}: {}", download.file.string(), result.error().chain());
  };
  // The file is opened before the request, so a path that cannot be written fails without any
  // network traffic.
  auto file = platform::OutputFile::create(download.file);
  if (!file) return not_written(file);

  std::uint64_t received = 0;
  std::uint64_t reported = 0;
  const auto keep = [&](std::string_view piece) -> Result<> {
    received += piece.size();
    if (received > download.cap) {
      return fail("the download is larger than the {} bytes announced", download.cap);
    }
    if (const auto written = file->write(piece); !written) return not_written(written);
    if (download.on_progress &&
        (received - reported >= kProgressStep || received == download.cap)) {
      reported = received;
      download.on_progress(received);
    }
    return {};
  };

  Request request = get_anything(download.url);
  request.timeout = kDownloadTimeout;
  const int status = BV_TRY(net::request(request, keep, stop));
  // Flushing comes before the status is returned, so a write error that shows up late still fails
  // the download.
  if (const auto flushed = file->flush(); !flushed) return not_written(flushed);
  return status;
}

}  // namespace belvora::net
