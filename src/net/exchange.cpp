/*
 * Carries out one HTTP request with libcurl's multi interface, on the calling thread. `request`
 * parses the URL, initialises the library and builds an `Exchange`; `open` sets the options and
 * must succeed before `run` drives the transfer. In each round of `run`, callbacks fill a buffer,
 * the buffer goes to the sink, and the counters show whether the deadline moves. The same counters
 * tell an error message how far the request got.
 */
#include <algorithm>
#include <array>
#include <memory>

#include <curl/curl.h>

#include "net/address.h"
#include "net/request.h"
#include "util/version.h"

namespace belvora::net {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Serves both as libcurl's buffer size and as the limit for one call of the sink.
constexpr std::size_t kLargestPiece = 64 * 1024;
constexpr long kMostRedirects = 10;
// `curl_multi_poll` takes its wait as an `int` of milliseconds, so longer timeouts are cut to
// about 24.8 days.
constexpr milliseconds kLongestTimeout(std::numeric_limits<std::int32_t>::max());

template <auto Free>
struct Freeing {
  void operator()(auto* resource) const { Free(resource); }
};

/// One request on a connection of its own. libcurl's callbacks only take notes; the sink is called
/// from the loop in `run`, so nothing it throws has to cross C.
class Exchange {
 public:
  Exchange(const Request& request, Address address)
      : request_(request),
        address_(std::move(address)),
        timeout_(std::min(request.timeout, kLongestTimeout)) {}
  // libcurl holds the addresses of members such as `received_` and `error_text_`, so the object
  // must stay where it is.
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  // The easy handle has to leave the multi handle before either is freed.
  ~Exchange() { curl_multi_remove_handle(multi_.get(), easy_.get()); }

  Result<> open() {
    if (!easy_ || !multi_) return fail("libcurl has no memory left");
    set_route();
    set_callbacks();
    set_content();
    BV_TRY(set_headers());
    // The setters do not stop at a refused option; the refusal is looked at once, here, before the
    // transfer starts.
    if (refused_ != CURLE_OK) return fail("{}", curl_easy_strerror(refused_));
    return check(curl_multi_add_handle(multi_.get(), easy_.get()));
  }

  Result<int> run(const Sink& sink, const std::stop_token& stop) {
    // `curl_multi_wakeup` may be called from another thread. It ends a running poll, so a stop
    // need not wait for the deadline.
    const std::stop_callback wake(stop, [this] { curl_multi_wakeup(multi_.get()); });
    auto deadline = steady_clock::now() + timeout_;
    for (curl_off_t seen = 0; !stop.stop_requested();) {
      int running = 0;
      BV_TRY(check(curl_multi_perform(multi_.get(), &running)));
      // Delivery comes before the check for the end, or the bytes of the last round would never
      // reach the sink.
      BV_TRY(deliver(sink));
      if (running == 0) return outcome();

      const auto now = steady_clock::now();
      // Any change starts the timeout afresh. With 20 seconds allowed and news at second 15, the
      // deadline moves to second 35.
      if (const curl_off_t made = progress(); std::exchange(seen, made) != made) {
        deadline = now + timeout_;
      }
      if (now >= deadline) return failure("the operation timed out");
      // Rounding down would turn the last fraction of a millisecond into a wait of 0, and the loop
      // would spin.
      const auto wait = static_cast<int>(std::chrono::ceil<milliseconds>(deadline - now).count());
      BV_TRY(check(curl_multi_poll(multi_.get(), nullptr, 0, wait, nullptr)));
    }
    return failure("the request was cancelled");
  }

 private:
  static Result<> check(CURLMcode code) {
    if (code != CURLM_OK) return fail("{}", curl_multi_strerror(code));
    return {};
  }

  void set(CURLoption option, auto value) {
    const CURLcode code = curl_easy_setopt(easy_.get(), option, value);
    if (code != CURLE_OK) refused_ = code;
  }

  // `T` must be the type libcurl writes for `what`, `long` or `curl_off_t`, because the variadic
  // call cannot check it.
  template <typename T>
  [[nodiscard]] T info(CURLINFO what) const {
    T value{};
    curl_easy_getinfo(easy_.get(), what, &value);
    return value;
  }

  void set_route() {
    // The URL is put together again from the parsed parts, so libcurl gets the host and port that
    // `parse_address` read. libcurl copies the string, which may therefore be local.
    const std::string url = fmt::format("{}://{}:{}{}", address_.secure ? "https" : "http",
                                        address_.host, address_.port, address_.path);
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PATH_AS_IS, 1L);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMostRedirects);
    set(CURLOPT_REDIR_PROTOCOLS_STR, address_.secure ? "https" : "http,https");
    if (address_.host == "127.0.0.1" || address_.host == "localhost") set(CURLOPT_PROXY, "");
    set(CURLOPT_NOSIGNAL, 1L);
    // Giving up must not wait for a name lookup that hangs.
    set(CURLOPT_QUICK_EXIT, 1L);
  }

  void set_callbacks() {
    set(CURLOPT_ERRORBUFFER, error_text_.data());
    set(CURLOPT_BUFFERSIZE, static_cast<long>(kLargestPiece));
    set(CURLOPT_WRITEDATA, &received_);
    set(
        CURLOPT_WRITEFUNCTION, +[](char* bytes, std::size_t, std::size_t count, void* to) noexcept {
          // libcurl passes 1 as the element size, so `count` is the number of bytes.
          static_cast<std::string*>(to)->append(bytes, count);
          return count;
        });
    set(CURLOPT_PREREQDATA, &connections_);
    set(
        CURLOPT_PREREQFUNCTION, +[](void* connections, char*, char*, int, int) noexcept -> int {
          // Runs when a connection is ready and the request is about to be sent, so 0 means that
          // no request has gone out yet.
          ++*static_cast<int*>(connections);
          return CURL_PREREQFUNC_OK;
        });
  }

  void set_content() {
    // A plain GET is libcurl's default. Any other request names its method and sends its body,
    // even an empty one; libcurl reads the body in place, so the `Request` must outlive the
    // exchange.
    if (request_.method == "GET" && request_.body.empty()) return;
    set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    set(CURLOPT_POSTFIELDS, request_.body.data());
    // Otherwise a redirected PUT would arrive without its body.
    set(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  }

  Result<> set_headers() {
    std::vector<std::string> lines = request_.headers;
    // A name without a value keeps libcurl from making that header up.
    lines.insert(lines.end(), {"Accept:", "Content-Type:", "Expect:"});
    for (const std::string& line : lines) {
      // A line break would let one entry add further headers to the request.
      if (line.find_first_of("\r\n") != line.npos) return fail("a header holds a line break");
      curl_slist* longer = curl_slist_append(headers_.get(), line.c_str());
      if (longer == nullptr) return fail("libcurl has no memory left");
      // Appending to a list that has a head returns the same head. Resetting to it would free the
      // list still in use, so only the first append sets the pointer.
      if (!headers_) headers_.reset(longer);
    }
    set(CURLOPT_HTTPHEADER, headers_.get());
    set(CURLOPT_USERAGENT, fmt::format("Belvora/{}", kVersion).c_str());
    return {};
  }

  Result<> deliver(const Sink& sink) {
    // One round can gather more than one piece: 150,000 bytes go out as 65,536, 65,536 and 18,928.
    for (std::size_t at = 0; at < received_.size(); at += kLargestPiece) {
      BV_TRY(sink(std::string_view(received_).substr(at, kLargestPiece)));
    }
    received_.clear();
    return {};
  }

  /// Changes whenever the exchange gets any further.
  [[nodiscard]] curl_off_t progress() const {
    return connections_ + info<long>(CURLINFO_HEADER_SIZE) +
           info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T) + info<curl_off_t>(CURLINFO_SIZE_DOWNLOAD_T);
  }

  [[nodiscard]] int status() const { return static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE)); }

  Result<int> outcome() {
    int left = 0;
    // Called only when no transfer is running. The handle had just one, so its closing message is
    // waiting to be read.
    const CURLcode code = curl_multi_info_read(multi_.get(), &left)->data.result;
    if (code == CURLE_OK) return status();
    // Before any connection, the request's own URL is at fault, and the wording matches that of a
    // failed parse. Later, the malformed address came from a redirect.
    if (code == CURLE_URL_MALFORMAT && connections_ == 0) {
      return fail("not an address: {}", request_.url);
    }
    return failure(error_text_[0] != '\0' ? error_text_.data() : curl_easy_strerror(code));
  }

  [[nodiscard]] std::string_view phase() const {
    if (connections_ == 0) return "connecting to";
    if (status() != 0) return "reading the answer from";
    const auto sent = info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
    // With a body of 100 bytes, 40 sent reads as sending and 100 as waiting.
    return std::cmp_less(sent, request_.body.size()) ? "sending to" : "waiting for";
  }

  [[nodiscard]] std::unexpected<Error> failure(std::string_view cause) const {
    return fail("{} {}: {}", phase(), address_.host, cause);
  }

  const Request& request_;
  Address address_;
  milliseconds timeout_;
  std::string received_;
  int connections_ = 0;
  CURLcode refused_ = CURLE_OK;
  std::array<char, CURL_ERROR_SIZE> error_text_{};
  // Members are destroyed in reverse order, so the header list outlives the easy handle that
  // points to it.
  std::unique_ptr<curl_slist, Freeing<curl_slist_free_all>> headers_;
  std::unique_ptr<CURLM, Freeing<curl_multi_cleanup>> multi_{curl_multi_init()};
  std::unique_ptr<CURL, Freeing<curl_easy_cleanup>> easy_{curl_easy_init()};
};

}  // namespace

Result<int> request(const Request& request, const Sink& sink, const std::stop_token& stop) {
  auto address = parse_address(request.url);
  if (!address) return fail("not an address: {}", request.url);

  // Runs once, on the first call, even if several threads arrive together. A failure is kept and
  // reported by later calls too.
  static const CURLcode library = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (library != CURLE_OK) return fail("opening libcurl: {}", curl_easy_strerror(library));

  Exchange exchange(request, *std::move(address));
  if (const auto opened = exchange.open(); !opened) {
    return fail("opening the request: {}", opened.error().chain());
  }
  return exchange.run(sink, stop);
}

}  // namespace belvora::net
