/*
 * Checks what surrounds the handlers: the token, the route table, the HTTP connection, the page's
 * files, error replies and the reading of queries. Tests of the Frame fixture talk to a running
 * server in two ways: raw() sends exact bytes on a new connection and adds no token, while
 * api.get, api.post and api.ask send a complete request with the token. Tests that need several
 * replies on one connection hold a Connection themselves. The Token and Query tests call the
 * functions directly, without a server.
 */
#include "model/market_stat.h"
#include "server/http/message.h"
#include "server/query.h"
#include "server/routes.h"
#include "server/token.h"
#include "server/wrappers.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/server/test_server.h"
#include "util/crypto.h"

namespace belvora::server {
namespace {

using test::Connection;
using test::Reply;
using test::request_text;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The order of the members matters: the log capture is in place before the server starts and
// outlives it, and the token can be read once the server has its endpoint.
struct Frame : testing::Test {
  // Returns the first reply only; the connection closes when the function returns.
  [[nodiscard]] Reply raw(std::string_view bytes) const {
    Connection connection(api.endpoint.port);
    connection.send(bytes);
    return connection.receive();
  }

  test::LogCapture log;
  test::TestServer api;
  std::string token = api.endpoint.token;
  std::string token_header = "X-Bv-Token: " + token + "\r\n";
};

TEST_F(Frame, LetsOnlyTheTokenAndThePagesOwnFilesThrough) {
  // The same token with its first character percent-encoded, which must match after decoding.
  const std::string encoded = fmt::format("%{:02x}{}", token[0], token.substr(1));
  // Of several t parameters the first counts, and a t without a value outranks a good header. The
  // "0" in the altered token is no character of generated tokens, so it is sure to differ. Names
  // ending in a known, lower-case file extension pass without a token unless the path starts with
  // /api/. The last case is judged as it was sent: it passes as a file name, finds no file and
  // does not reach the API.
  const std::tuple<std::string, std::string, int> cases[] = {
      {"/api/status", "", 401},
      {"/api/status", token_header, 200},
      {"/api/status?t=" + encoded + "&t=wrong", "", 200},
      {"/api/status?t=wrong&t=" + token, "", 401},
      {"/api/status?t", token_header, 401},
      {"/api/status?T=" + token, "", 401},
      {"/api/status?t=" + token + "x", "", 401},
      {"/api/status?t=" + token.substr(0, 31) + "0", "", 401},
      {"/api/status?x=.js", "", 401},
      {"/api/x.js", "", 401},
      {"/index.html", "", 401},
      {"/x.JS", "", 401},
      {"/favicon.svg", "", 200},
      {"/anything.woff2", "", 404},
      {"/%61pi/status/.js", "", 404},
  };
  for (const auto& [target, headers, status] : cases) {
    EXPECT_EQ(raw(request_text("GET", target, headers)).status, status) << target;
  }
  EXPECT_EQ(raw(request_text("GET", "/")).body, R"({"error":"missing or invalid API token"})");
  // Tokens also arrive in the address, so this covers requests that were logged with their target.
  EXPECT_THAT(log.text(), Not(HasSubstr(token)));
}

// Walks the route table, so a new route is covered without a change here. A new /api/ route needs
// its row in docs/api.md, written exactly as method and path in backticks.
TEST_F(Frame, EveryRouteIsDocumentedGuardedAndUnmovedByRubbish) {
  const std::string manual = test::read_file(test::source_dir() / "docs/api.md");
  const std::string settings = api.get("/api/config").body;
  const Routes routes = route_table();
  for (const auto& [method, path, takes, handler] : routes.all()) {
    const std::string route = fmt::format("{} {}", method, path);
    if (path.starts_with("/api/")) EXPECT_TRUE(manual.contains("| `" + route + "` |")) << route;
    EXPECT_EQ(raw(request_text(method, path)).status, 401) << route;
    if (takes == Takes::kNothing) continue;
    // Invalid UTF-8, nesting deep enough to exhaust a recursive parser, and valid JSON of the
    // wrong shape. The settings are compared at the end to show that none of it was saved.
    for (const std::string& body :
         {std::string("\xff{"), std::string(100'000, '['), std::string("7")}) {
      EXPECT_THAT(api.ask(method, path, body).status, testing::AnyOf(200, 400)) << route;
    }
  }
  EXPECT_EQ(api.get("/api/config").body, settings);
}

TEST(Token, IsTakenFromTheEnvironmentWhenLongEnough) {
  {
    // Eight characters after trimming are just enough; the seven below are not, and a random token
    // takes their place.
    const test::ScopedEnv fixed("BV_TOKEN", " abcdefgh\n");
    EXPECT_EQ(make_token(), "abcdefgh");
  }
  const test::ScopedEnv too_short("BV_TOKEN", " abcdefg ");
  // 32 characters, without the easily confused I, O, l, 0 and 1.
  EXPECT_THAT(make_token(), testing::MatchesRegex("[A-HJ-NP-Za-km-z2-9]{32}"));
  EXPECT_NE(make_token(), make_token());
}

// Each request breaks several rules at once, so its status shows which check comes first. The
// first has no token, a wrong method and a body one byte over the limit, and gets 401.
TEST_F(Frame, RefusesByTokenThenPathThenMethodThenBody) {
  const std::string huge(http::kBodyLimit + 1, ' ');
  EXPECT_EQ(raw(request_text("POST", "/api/status", "", huge)).status, 401);
  // Paths are compared as sent: a trailing slash or an encoded letter makes an unknown endpoint.
  for (const std::string path : {"/api/status/", "/api/stat%75s", "/api/nothing"}) {
    EXPECT_EQ(api.post(path, huge).refusal(), "404 unknown endpoint " + path);
  }
  const Reply wrong_method = api.ask("PUT", "/api/prefs", huge);
  EXPECT_EQ(wrong_method.refusal(), "405 ");
  EXPECT_EQ(wrong_method.headers.at("allow"), "GET,HEAD,POST");
  EXPECT_EQ(api.post("/").status, 405);
  EXPECT_EQ(api.ask("HEAD", "/api/window").status, 405);

  const std::string too_long = "413 Failed to buffer the request body: length limit exceeded";
  EXPECT_EQ(api.post("/api/prefs", huge).refusal(), too_long);
  // One byte less is exactly the limit: the body is accepted and fails later, as JSON.
  EXPECT_THAT(api.post("/api/prefs", huge.substr(1)).refusal(), StartsWith("400 not JSON"));
  const std::string chunked =
      "POST /api/prefs HTTP/1.1\r\n" + token_header + "Transfer-Encoding: chunked\r\n\r\n";
  // The chunk size is hexadecimal, 0x100000 bytes. `huge` has to be at least that long, or the
  // chunk would be shorter than it claims. No closing chunk is sent, so the refusal has to come
  // while the body is still arriving.
  const std::string megabyte = "100000\r\n" + huge.substr(0, 0x100000) + "\r\n";
  EXPECT_EQ(raw(chunked + megabyte + megabyte + megabyte).refusal(), too_long);
  EXPECT_THAT(raw(chunked + "zz\r\n").refusal(), StartsWith("400 Failed to buffer"));
  EXPECT_THAT(api.post("/api/window", "\xff").refusal(), HasSubstr("didn't contain valid UTF-8"));
  // A route that takes no body answers without minding the size of one.
  EXPECT_EQ(api.ask("GET", "/api/status", huge).status, 200);
}

// Sends three requests in one go and expects the replies in order. The GET carries a body nobody
// asked for; it has to be skipped, or its bytes would be taken for the start of the POST.
TEST_F(Frame, KeepsAConnectionThroughHeadAndPipelinedRequests) {
  Connection connection(api.endpoint.port);
  connection.send(request_text("HEAD", "/api/snapshots", token_header) +
                  request_text("GET", "/api/snapshots", token_header, "ignored") +
                  "POST /api/prefs HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n" +
                  token_header + "\r\n");
  // A reply to HEAD announces a length but sends no body; without head_only the reader would wait
  // for one.
  const Reply head = connection.receive(/*head_only=*/true);
  const Reply get = connection.receive();
  EXPECT_EQ(head.headers, get.headers);
  EXPECT_EQ(get.headers.at("content-type"), "application/json");
  EXPECT_EQ(get.body, "[]");
  // The client holds the two bytes back until the server asks for them with status 100.
  EXPECT_EQ(connection.receive().status, 100);
  connection.send("{}");
  EXPECT_EQ(connection.receive().refusal(), "400 theme is light or dark");
}

TEST_F(Frame, OutlastsMalformedSlowAndVanishedClients) {
  // These stay open with half a request each until the test ends, so all that follows is answered
  // beside them.
  std::vector<Connection> slow;
  for (int i = 0; i < 20; ++i) slow.emplace_back(api.endpoint.port).send("GET /api/sta");

  EXPECT_EQ(raw("\x16\x03\x01 hello\r\n\r\n").status, 400);
  EXPECT_EQ(raw(request_text("GET", "/", "Content-Length: 7\r\n")).status, 400);
  EXPECT_EQ(raw(request_text("GET", "/" + std::string(200'000, 'a'))).status, 431);

  // The body ends in a space, so cutting the last byte leaves valid JSON that is shorter than its
  // Content-Length. Parsed regardless, it would quit the program; the empty command queue shows
  // that it was not.
  const std::string quit =
      request_text("POST", "/api/window", token_header, R"({"action":"quit"} )");
  Connection cut(api.endpoint.port);
  cut.send(quit.substr(0, quit.size() - 1));
  cut.finish_sending();
  EXPECT_EQ(cut.receive().status, 400);
  EXPECT_EQ(api.ui_commands.try_receive(), std::nullopt);
  EXPECT_EQ(api.get("/api/status").status, 200);

  // One that stops sending while it is answered gets its answer, and then the connection ends.
  for (const std::string_view after : {"", "GET /api/sta"}) {
    Connection done(api.endpoint.port);
    done.send(request_text("GET", "/api/status", token_header) + std::string(after));
    done.finish_sending();
    EXPECT_EQ(done.receive().status, 200);
    // Status 0 stands for a connection that ended without another reply.
    EXPECT_EQ(done.receive().status, 0);
  }
}

TEST_F(Frame, ServesThePageAndWhatItRefersTo) {
  const Reply page = api.get("/dashboard.html");
  EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(page.headers.at("cache-control"), "no-cache");
  // 9 is the length of "./assets/"; the name runs from there to the closing quote.
  const auto name = page.body.find("./assets/") + 9;
  const std::string script = page.body.substr(name, page.body.find('"', name) - name);
  // The encoded backslash counts as a slash, and the script loads without a token.
  EXPECT_EQ(raw(request_text("GET", "/assets%5C" + script)).headers.at("content-type"),
            "text/javascript; charset=utf-8");

  // Paths that do not look like a file get the page itself, "/api" without a trailing slash
  // included.
  for (const char* path : {"/", "/sidebar", "/hotel/5/", "/%2e%2e/x", "/a:b", "/api"}) {
    EXPECT_EQ(api.get(path).body, page.body) << path;
  }
  EXPECT_EQ(api.get("/logo.png").refusal(), "404 no such asset logo.png");
  EXPECT_EQ(api.get("/../index.html").refusal(), "404 no such asset /../index.html");

  const std::string etag = page.headers.at("etag");
  EXPECT_EQ(etag, '"' + util::sha256_hex(page.body).substr(0, 32) + '"');
  // A weak tag matches as well, with spaces around the commas allowed. The star counts only when
  // it stands alone.
  for (const auto& [held, status] : std::map<std::string, int>{
           {etag, 304}, {"*", 304}, {"\"x\" , W/" + etag, 304}, {"\"x\", *", 200}}) {
    const auto headers = fmt::format("{}If-None-Match: {}\r\n", token_header, held);
    EXPECT_EQ(raw(request_text("GET", "/", headers)).status, status) << held;
  }
}

TEST_F(Frame, TellsTheUserLessOfAFailureThanTheLog) {
  // Runs a wrapper to its end and formats its error, so the work passed in has to fail.
  const auto refusal = [&](auto work) {
    const auto error = api.runtime.block_on(std::move(work)).error();
    return fmt::format("{} {}", error.status, error.message);
  };
  // context() puts "reading" in front of the cause. The reply shows just that outer part; the log
  // has the whole chain.
  const Error error = Error("disk full").context("reading");
  EXPECT_EQ(refusal(read_wrapper("work", [&] -> Result<int> { return fail(error); })),
            "500 reading");
  EXPECT_TRUE(log.contains(R"(API request failed operation="work" error=reading: disk full)"));
  // The text of an exception does not reach the user, who gets a general sentence.
  EXPECT_EQ(refusal(read_wrapper("work", [] -> Result<> { throw std::logic_error("bug"); })),
            "500 Das wurde nicht zu Ende gebracht; Einzelheiten stehen im Protokoll.");

  const auto edit = [&](shared::EditResult result) {
    return refusal(write_wrapper("work", [&] { return result; }));
  };
  EXPECT_THAT(edit(shared::newer()), StartsWith("409 Ein anderer Computer"));
  EXPECT_EQ(edit(shared::refuse("Nein.")), "400 Nein.");
  // A failed save is different: its reply does carry the whole chain.
  EXPECT_THAT(edit(shared::not_saved(error)), testing::MatchesRegex("500 .*: reading: disk full"));
}

TEST(Query, ReadsWhatItCanAndNeverRefuses) {
  // The first a wins, and pieces that are empty or have no name are dropped. A pair is split at
  // its first "=" before decoding, so "a%3Db=c=d" gives the name "a=b" and the value "c=d".
  EXPECT_EQ(parse_query("a=1&&a=2&=x&b&a%3Db=c=d&"),
            (Query{{"a", "1"}, {"b", ""}, {"a=b", "c=d"}}));
  // Decoded bytes are joined before they are read as UTF-8, which gives the euro sign; a byte that
  // fits nowhere becomes U+FFFD. Incomplete or non-hexadecimal escapes stay as they are.
  EXPECT_EQ(percent_decode("a+%2B%4a%4A%e2%82%ac%ff%G1%-1%2"), "a +JJ€\uFFFD%G1%-1%2");
  // In a path segment a plus is a plus and not a space.
  EXPECT_EQ(decode_segment("a+b%20c"), "a+b c");

  // Decodes to " +7 "; surrounding spaces and one leading plus are accepted.
  EXPECT_EQ(query_u64(parse_query("n=+%2B7+"), "n"), 7U);
  // The fourth is 2^64, one more than fits.
  for (const char* bad : {"n=-1", "n=4+2", "n=1e3", "n=18446744073709551616", "n="}) {
    EXPECT_EQ(query_u64(parse_query(bad), "n"), std::nullopt) << bad;
  }
  EXPECT_EQ(class_param(parse_query("class=")), RoomClass::kDouble);
  EXPECT_EQ(class_param(parse_query("class=+Single")), RoomClass::kSingle);
  // Unlike the class, the scope is sensitive to case; whatever is not understood, area 0 included,
  // means the whole city.
  EXPECT_EQ(scope_param(parse_query("scope=a12")), model::StatScope::of_area(12));
  EXPECT_EQ(scope_param(parse_query("scope=a0")), model::StatScope::city());
  EXPECT_EQ(scope_param(parse_query("scope=Core")), model::StatScope::city());

  const config::Config config{.hotels = {{.id = "post"}}, .primary_hotel = {.id = "primary"}};
  EXPECT_EQ(house_for_request(config, " post "), "post");
  EXPECT_EQ(house_for_request(config, "gone"), "primary");
}

}  // namespace
}  // namespace belvora::server
