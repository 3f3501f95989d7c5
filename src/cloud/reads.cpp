/*
 * Uploads market reads to the platform, lists those it keeps and downloads them. Every request
 * goes through `ask`, which sets the timeout, checks the status and parses the body on a blocking
 * thread. An upload is packed before it is sent, and a download is unpacked by giving `ask` the
 * function `decode_read` in place of the plain JSON parser.
 */
#include "cloud/reads.h"

#include "json/codec.h"
#include "runtime/blocking.h"
#include "util/gzip.h"
#include "util/text.h"

namespace belvora::cloud {
namespace {

constexpr std::uint64_t kLongestAnswer = 16 * kMebibyte;
/// A read of a thousand houses takes about one.
constexpr std::uint64_t kLongestUnpackedRead = 32 * kMebibyte;

struct Kept {
  bool kept = false;

  static constexpr auto fields() {
    return json::record("Kept", json::required("kept", &Kept::kept));
  }
};

/// What `read` makes of the body of a successful answer; off the workers, as it may be large.
template <typename T>
Task<Outcome<T>> ask(const Platform& platform, Request request,
                     Result<T> (*read)(std::string_view) = json::from_text<T>) {
  request.timeout = platform.timeouts().reads;
  const net::Answer answer = BV_CO_TRY(co_await platform.request(std::move(request)));
  BV_CO_TRY(check_status(answer));
  // The lambda may refer to `answer` and `read`, because the coroutine's frame holds both until
  // the blocking work has ended.
  auto value = co_await runtime::blocking([&] { return read(answer.body); });
  if (!value) co_return failed("an answer that does not read: " + value.error().chain());
  co_return *std::move(value);
}

}  // namespace

std::string encode_read(const model::ReadResult& read) {
  return util::gzip(json::to_text(read));
}

Result<model::ReadResult> decode_read(std::string_view packed) {
  // The limit on the packed answer does not bound this size, as a small gzip body can unpack to
  // many times its length.
  const std::string text = BV_TRY(util::gunzip(packed, kLongestUnpackedRead));
  return json::from_text<model::ReadResult>(text);
}

// An upload states `read_at`, so that the platform can tell which read is later; a download leaves
// it out and gets the latest for the night, guests and set. The texts are percent-encoded because
// a `+` or `&` in them would change the meaning of the query.
std::string read_path(const ReadRef& ref, bool with_read_at) {
  std::string path = fmt::format("/api/market/read?night={}&guests={}&set={}", ref.night,
                                 ref.guests, util::percent_encode(ref.set));
  if (with_read_at) path += "&read_at=" + util::percent_encode(ref.read_at);
  return path;
}

Task<Outcome<bool>> put_read(const Platform& platform, ReadRef ref, model::ReadResult read) {
  Request request{.method = "PUT",
                  .path = read_path(ref, true),
                  .headers = {"Content-Type: application/gzip", "Accept: application/json"}};
  // `read` is the coroutine's own parameter, so it stays alive while the packing runs elsewhere.
  request.body = co_await runtime::blocking([&] { return encode_read(read); });
  const Kept answer = BV_CO_TRY(co_await ask<Kept>(platform, std::move(request)));
  co_return answer.kept;
}

Task<std::optional<Outcome<Answer>>> fetch_reads(const Platform& platform,
                                                 std::optional<std::string> since,
                                                 signals::StopMark stop) {
  Request request{
      .path = "/api/market/reads", .headers = {"Accept: application/json"}, .cap = kLongestAnswer};
  if (since) request.path += "?since=" + util::percent_encode(*since);
  co_return co_await runtime::until(stop.stop_asked(), ask<Answer>(platform, std::move(request)));
}

// Not a coroutine itself: the path is built from `ref` before the task is handed back, so of the
// two arguments only `platform` has to outlive the task.
Task<Outcome<model::ReadResult>> download_read(const Platform& platform, ReadRef ref) {
  return ask<model::ReadResult>(platform,
                                {.path = read_path(ref, false),
                                 .headers = {"Accept: application/gzip"},
                                 .cap = kLongestAnswer},
                                decode_read);
}

}  // namespace belvora::cloud
