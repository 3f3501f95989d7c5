/*
 * Tests the HTTP client against local servers: strict parsing of addresses, what goes over the
 * wire, redirects, the wording of failures, cancelling, certificates and size limits. Most cases
 * start an HttpServer with a fixed reply or one computed from the target, send through request(),
 * fetch(), get_json() or download(), and compare the result with what the server recorded. Errors
 * come back as text that names the phase, so the tests match their beginnings or ends where the
 * rest depends on the system.
 */
#include "net/request.h"

#include <future>

#include "net/address.h"
#include "support/channels.h"
#include "support/http_server.h"
#include "support/paths.h"
#include "support/sandbox.h"
#include "support/testing.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::net {
namespace {

using namespace std::chrono_literals;
using test::error_of;
using test::HttpReply;
using test::HttpRequest;
using test::HttpServer;
using test::must;
using testing::StartsWith;
using enum HttpReply::Delivery;

constexpr std::uint64_t kRoomy = 1 << 24;

// The handler keeps its own copy of the reply, because callers pass temporaries that are gone
// before the first request arrives.
HttpServer always(const HttpReply& reply) {
  return HttpServer([=](const HttpRequest&) { return reply; });
}

TEST(Address, IsReadStrictly) {
  EXPECT_EQ(parse_address("https://a.example"), (Address{true, "a.example", 443, "/"}));
  // A plus sign before the port is accepted, and the colon in the query is not taken for the start
  // of a port.
  EXPECT_EQ(parse_address("http://a:+8080/b?c=d:e"), (Address{false, "a", 8080, "/b?c=d:e"}));
  // Refused are a foreign or upper-case scheme, a port above 65535, an empty host or port, a user
  // part and a blank. The error comes from reading the address, before anything is connected.
  for (const std::string url : {"ftp://a", "HTTPS://a", "https://a:99999", "https://:443",
                                "https://a:", "https://a@b/", "http://a/b c"}) {
    EXPECT_EQ(error_of(get_json(url)), "not an address: " + url);
  }
}

TEST(Request, SendsWhatItIsGivenAndDeliversAnyAnswerInPieces) {
  // With pieces of at most 65,536 bytes, 200,000 bytes need at least four calls of the sink. A
  // status such as 409 is returned as a value, not as an error.
  const HttpServer server = always({.status = 409, .body = std::string(200'000, 'x')});
  // The explicit length keeps the zero byte, at which a plain literal would end.
  const std::string body("a\0b", 3);
  std::size_t received = 0;
  const Sink sink = [&](std::string_view piece) -> Result<> {
    EXPECT_LE(piece.size(), 65'536U);
    received += piece.size();
    return {};
  };
  Request put{"PUT", server.url("/a/../b?c=%20"), {"Authorization: Bearer t", "Accept: a/b"}, body};
  // Thirty days are 2,592,000,000 milliseconds, more than a signed 32-bit count can hold, so a
  // long time-out must not wrap around.
  put.timeout = 24h * 30;
  EXPECT_EQ(must(request(put, sink)), 409);
  EXPECT_EQ(received, 200'000U);

  const HttpRequest seen = server.requests().at(0);
  // The target has to arrive as written, with neither ".." resolved nor "%20" decoded.
  EXPECT_EQ(seen.method + seen.target + seen.body, "PUT/a/../b?c=%20" + body);
  EXPECT_EQ(seen.headers, (decltype(seen.headers){{"accept", "a/b"},
                                                  {"authorization", "Bearer t"},
                                                  {"content-length", "3"},
                                                  {"host", server.url().substr(7)},
                                                  {"user-agent", "Belvora/1.40.2"}}));

  // A line break would begin a second header on the wire, so the request is refused before it is
  // opened.
  put.headers = {"Authorization: Bearer t\r\nForged: 1"};
  EXPECT_EQ(error_of(request(put, sink)), "opening the request: a header holds a line break");
}

TEST(Request, FollowsARedirectWithItsBodyButWithoutItsCredential) {
  const HttpServer target = always({.body = "there"});
  // The second server has another port and therefore another origin: the body is sent there again,
  // but the authorization is held back.
  const HttpServer first =
      always({.status = 302, .body = "moved", .headers = {"Location: " + target.url("/new")}});
  EXPECT_EQ(must(fetch({"PUT", first.url(), {"Authorization: Bearer t"}, "doc"}, kRoomy)).body,
            "there");
  EXPECT_EQ(target.requests().at(0).body, "doc");
  EXPECT_FALSE(target.requests().at(0).headers.contains("authorization"));
}

TEST(Request, AFailureNamesItsPhase) {
  // The two-minute time-out is far longer than needed, so the error comes from the way of delivery
  // and not from waiting. The server lives until the error has been read.
  const auto failure = [](HttpReply::Delivery delivery) {
    const HttpServer server = always({.body = "some body", .delivery = delivery});
    return error_of(fetch({.url = server.url(), .timeout = 2min}, kRoomy));
  };
  EXPECT_THAT(failure(kDrop), StartsWith("waiting for 127.0.0.1: "));
  EXPECT_THAT(failure(kCut), StartsWith("reading the answer from 127.0.0.1: "));
  EXPECT_THAT(error_of(get_json("http://127.0.0.1:1")), StartsWith("connecting to 127.0.0.1: "));
}

TEST(Request, SilenceEndsAtTheTimeOutOrAtAStop) {
  for (const auto delivery : {kSilence, kStall}) {
    const HttpServer server = always({.body = "some body", .delivery = delivery});
    std::stop_source stop;
    // The time-out of a day leaves the stop as the one thing that can end this wait. The stop is
    // requested after the server has seen the request, so it meets a transfer under way rather
    // than one not yet begun.
    auto waiting = std::async(std::launch::async, [&] {
      return fetch({.url = server.url(), .timeout = 24h}, kRoomy, stop.get_token());
    });
    EXPECT_TRUE(test::eventually([&] { return !server.requests().empty(); }));
    stop.request_stop();
    EXPECT_THAT(error_of(waiting.get()), testing::EndsWith("cancelled"));
    EXPECT_THAT(error_of(fetch({.url = server.url(), .timeout = 100ms}, kRoomy)),
                testing::EndsWith("timed out"));
  }
}

TEST(Request, RefusesAnUntrustedCertificate) {
  const test::TempDir folder;
  const auto openssl = [&](std::string_view arguments) {
    const auto words = util::split_words(arguments);
    return must(platform::Child::start({.program = platform::find_program("openssl").value(),
                                        .arguments = {words.begin(), words.end()},
                                        .working_folder = folder.path(),
                                        .channels = {1}}));
  };
  ASSERT_EQ(openssl("req -x509 -newkey ed25519 -nodes -keyout key -out cert -subj /CN=test "
                    "-addext subjectAltName=IP:127.0.0.1")
                .wait()
                .code,
            0);
  // Port 0 lets the system choose a free port. The server prints the address it accepts on, and
  // the second word of that line is used below, which also makes sure that it is listening.
  platform::Child server = openssl("s_server -accept 127.0.0.1:0 -key key -cert cert -www -no_dhe");
  platform::Channel output = server.take_channel(1);
  const std::string accepting = test::read_until(output, "\n");

  const std::string error =
      error_of(get_json(fmt::format("https://{}", util::split_words(accepting).at(1))));
  EXPECT_THAT(error, StartsWith("connecting to 127.0.0.1: "));
  EXPECT_THAT(error, testing::HasSubstr("certificate"));
}

/// Answers /N with N bytes that are not UTF-8.
HttpReply sized(const HttpRequest& request) {
  // The byte 0xFF never occurs in UTF-8, so the body is invalid throughout.
  return {.body = std::string(*util::parse_number<std::size_t>(request.target.substr(1)), '\xff')};
}

TEST(GetJson, IsBoundedAndGivesValidText) {
  const HttpServer server(sized);
  EXPECT_EQ(must(get_json(server.url("/1"))).body, "\uFFFD");
  // The bound counts bytes as received. The replacement character takes three bytes in UTF-8, so
  // the repaired text may be longer than 262,144 bytes.
  EXPECT_TRUE(get_json(server.url("/262144")));
  EXPECT_EQ(error_of(get_json(server.url("/262145"))), "more than 262144 bytes");
}

TEST(Download, WritesReportsAndKeepsToTheAnnouncedSize) {
  const HttpServer server(sized);
  const test::TempDir folder;
  std::vector<std::uint64_t> reports;
  Download release{server.url("/600000"), folder / "program", 600'000,
                   [&](std::uint64_t received) { reports.push_back(received); }};
  EXPECT_EQ(must(download(release)), 200);
  EXPECT_EQ(file_size(release.file), 600'000U);
  // Progress is reported in a few steps rather than for each piece, and the last report gives the
  // full size.
  ASSERT_THAT(reports, testing::SizeIs(testing::AnyOf(2, 3)));
  EXPECT_EQ(reports.back(), 600'000U);

  // One byte less than the body is enough to fail; a size equal to the cap passed above.
  release.cap = 599'999;
  EXPECT_EQ(error_of(download(release)), "the download is larger than the 599999 bytes announced");
  // The cap is still too small, yet the error is about the file, so the failure to open it comes
  // first.
  release.file = folder / "missing/program";
  EXPECT_THAT(error_of(download(release)), StartsWith("writing " + release.file.string()));
}

TEST(Download, AnEndlessBodyEndsAtTheCap) {
  const test::Sandbox sandbox({"platform"});
  const test::StandIn& service = sandbox["platform"];
  service.switches(must(json::parse(R"({"faults": [{"effect": "endless"}]})")));
  const test::TempDir folder;
  EXPECT_THAT(error_of(download({service.url() + "/api/release", folder / "file", 100'000, {}})),
              StartsWith("the download is larger"));
  // A single request shows that an exceeded cap is final and not tried again.
  EXPECT_EQ(service.state()["requests"].size(), 1U);
  service.reset();
  EXPECT_EQ(must(get_json(service.url() + "/api/release")).status, 404);
}

}  // namespace
}  // namespace belvora::net
