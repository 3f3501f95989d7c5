// A scripted peer, for what a real browser cannot be made to do.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "browser/cdp/connection_state.h"
#include "browser/cdp/event.h"
#include "browser/cdp/tab.h"
#include "browser/cdp/websocket.h"
#include "runtime/runtime.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/testing.h"
#include "util/text.h"

namespace belvora::browser::cdp {
namespace {

using namespace std::chrono_literals;
using test::error_of;
using test::must;

constexpr auto kLong = 120s;

// Commands go through the real Connection to a Peer that records the frame and feeds the scripted
// answers straight into the shared state. Nothing crosses a network, so the order of the frames is
// exactly that of the script.
class Protocol : public testing::Test {
 protected:
  struct Peer final : Transport {
    explicit Peer(Protocol& owner) : test(owner) {}
    Task<Result<>> deliver(std::string frame, std::string_view method, runtime::Duration) override {
      test.sent.push_back(std::move(frame));
      // A method without a script gets an empty list and so no answer, which is how a test
      // provokes a timeout.
      for (const auto& answer : test.answers[std::string(method)]) {
        // The count of sent frames serves as the id, because ids start at 1 and rise by one per
        // frame: in the third frame's answers "#" becomes 3.
        test.state->dispatch_frame(
            util::replace_all(answer, "#", std::to_string(test.sent.size())));
      }
      co_return Result<>();
    }
    Protocol& test;
  };

  Result<json::Value> send(std::string method, runtime::Duration limit = kLong) {
    return runtime.block_on(tab.connection->send({}, method, json::Value::object(), limit));
  }

  test::LogCapture log;
  /// The frames that follow each method; "#" stands for the command's id.
  std::map<std::string, std::vector<std::string>> answers;
  std::vector<std::string> sent;
  // Shared with the connection, so that tests can inject frames or close it from the peer's side.
  // It must be declared before `tab`, whose initialiser uses it.
  std::shared_ptr<ConnectionState> state = std::make_shared<ConnectionState>();
  // Scripted events carrying the session "S" belong to this tab.
  Tab tab{"T", "S", std::make_shared<Connection>(state, std::make_unique<Peer>(*this))};
  runtime::Runtime runtime;
};

TEST_F(Protocol, ACommandGetsOnlyItsOwnReply) {
  auto events = state->events();
  // Takes id 1 and gives up. Its reply arrives later, among the frames for the next command.
  EXPECT_EQ(error_of(send("Slow", 20ms)), "devtools command Slow timed out after 20ms");
  // Before the real reply come a late one for id 1, broken JSON, a frame that is no object and an
  // id nobody waits for. The id "2" as a string does not match the number 2, so that frame counts
  // as an event.
  answers["Next"] = {
      R"({"id":1,"result":"late"})",  R"({"password":"hunter2")",   "[]", R"({"id":-1})",
      R"({"id":"2","method":"Odd"})", R"({"id":#,"result":"mine"})"};
  EXPECT_EQ(must(send("Next")), "mine");
  EXPECT_EQ(sent.back(), R"({"id":2,"method":"Next","params":{}})");
  EXPECT_EQ(events.try_receive().value().message->method, "Odd");
  EXPECT_FALSE(events.try_receive());
  // The broken frame's text must not be logged.
  EXPECT_FALSE(log.contains("hunter2"));

  state->mark_closed();
  EXPECT_EQ(error_of(send("Last")), "devtools connection is closed (command Last)");
  // Still two: on a closed connection the command fails before the transport sees it.
  EXPECT_EQ(sent.size(), 2);
}

TEST_F(Protocol, ErrorRepliesAreDescribed) {
  // Data is added only when it is a string, and a code that is not a whole number is shown as 0.
  // Even a null error makes the command fail, although a result stands beside it.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"message":"M","code":-3,"data":"D"})", "M (D) [code -3]"},
      {R"({"message":"M","code":1.5,"data":7})", "M [code 0]"},
      {"null", "unspecified devtools error [code 0]"},
  };
  for (const auto& [error, text] : cases) {
    answers["X"] = {fmt::format(R"({{"id":#,"result":{{}},"error":{}}})", error)};
    EXPECT_EQ(error_of(send("X")), fmt::format("devtools command X failed: {}", text));
  }
  EXPECT_EQ(timeout_text(12500ms), "12.5s");
}

TEST_F(Protocol, AFailedOpenClosesItsTarget) {
  answers["Target.createTarget"] = {R"({"id":#,"result":{"targetId":"N"}})"};
  // Attaching is answered without a session id, so the target already created must be closed
  // again. That makes the closing command the third frame.
  answers["Target.attachToTarget"] = answers["Target.closeTarget"] = {R"({"id":#})"};
  const Browser browser({}, tab.connection, nullptr);
  EXPECT_EQ(error_of(runtime.block_on(open_tab(browser))),
            "Target.attachToTarget returned no sessionId");
  EXPECT_EQ(sent.back(), R"({"id":3,"method":"Target.closeTarget","params":{"targetId":"N"}})");
}

TEST_F(Protocol, NoOtherLoadEndsANavigation) {
  // The reply carries an error text, yet the navigation is to go on and succeed: an aborted load
  // alone is not a failure.
  const std::string answer = R"({"id":#,"result":{"frameId":"F","errorText":"net::ERR_ABORTED"}})";
  // This load event has the right session but precedes the reply to the navigation, so it belongs
  // to the page before.
  answers["Page.navigate"] = {R"({"method":"Page.loadEventFired","sessionId":"S"})", answer};
  // The page says it is still loading, then come a load in another session and the end of an inner
  // frame, not of "F". None of them may end the wait, so it lasts the full 300 ms and the call
  // succeeds with a log message.
  answers["Runtime.evaluate"] = {
      R"({"id":#,"result":{"result":{"value":"loading"}}})",
      R"({"method":"Page.loadEventFired","sessionId":"other"})",
      R"({"method":"Page.frameStoppedLoading","sessionId":"S","params":{"frameId":"inner"}})"};
  must(runtime.block_on(navigate(tab, "u", 300ms)));
  EXPECT_TRUE(log.contains("; continuing"));

  // Added after the frames above. Losing the tab's session ends the wait at once with an error,
  // despite the long limit.
  answers["Runtime.evaluate"].emplace_back(
      R"({"method":"Target.detachedFromTarget","params":{"sessionId":"S"}})");
  EXPECT_EQ(error_of(runtime.block_on(navigate(tab, "u", kLong))),
            "devtools connection closed during navigation to u");
  EXPECT_EQ(error_of(runtime.block_on(navigate(tab, "u", 0s))),
            "navigate called with an already expired timeout");
}

TEST_F(Protocol, ConnectingFailsOnAPeerThatIsSilentOrNoWebsocket) {
  const test::HttpServer server([](const test::HttpRequest& request) {
    using enum test::HttpReply::Delivery;
    return test::HttpReply{.delivery = request.target == "/silent" ? kSilence : kWhole};
  });
  // Turns the server's http address into a ws one. "/silent" never answers the handshake, and
  // "/page" answers it with an ordinary page.
  const std::string base = util::replace_all(server.url(), "http", "ws");
  EXPECT_EQ(error_of(runtime.block_on(connect(base + "/silent", 200ms))),
            "timed out connecting to the devtools endpoint");
  EXPECT_THAT(error_of(runtime.block_on(connect(base + "/page", kLong))),
              testing::StartsWith("connecting to the devtools endpoint: "));
}

TEST_F(Protocol, AnOversizedFrameEndsTheConnection) {
  namespace asio = boost::asio;
  namespace websocket = boost::beast::websocket;
  asio::io_context context;
  // Port 0 lets the system pick a free port, which is then read back for the address.
  asio::ip::tcp::acceptor acceptor(context, {asio::ip::address_v4::loopback(), 0});
  const auto url = fmt::format("ws://127.0.0.1:{}/", acceptor.local_endpoint().port());
  websocket::stream<asio::ip::tcp::socket, false> peer(context);
  const std::jthread serve([&] {
    acceptor.accept(peer.next_layer());
    peer.accept();
    char first = 0;
    // Returns once a byte of the command has arrived, so the command is already waiting when the
    // bad frame comes.
    peer.read_some(asio::buffer(&first, 1));
    constexpr std::array<unsigned char, 10> kHeadOfAGibibyte{0x81, 127, 0, 0, 0, 0, 0x40, 0, 0, 0};
    // Written past the websocket layer, which would build a head of its own. No payload follows,
    // so the length announced must be enough to refuse the frame.
    asio::write(peer.next_layer(), asio::buffer(kHeadOfAGibibyte));
    peer.next_layer().shutdown(asio::socket_base::shutdown_send);
  });
  // Replaces the scripted connection with a real one, which `send` uses from here on.
  tab.connection = must(runtime.block_on(connect(url, kLong)));
  EXPECT_EQ(error_of(send("X")), "devtools connection dropped while awaiting X");
  // The error is the same as for any dropped connection; the log alone tells that the size was the
  // cause.
  EXPECT_TRUE(log.contains("exceeded the locally configured limit"));
}

}  // namespace
}  // namespace belvora::browser::cdp
