/*
 * Drives one headless Chromium over two descriptors. `run` starts the process, `talk` moves frames
 * both ways until `end_` is set, and `wait_for_exit` gives the browser time to finish before `run`
 * kills what is left. `call` files a completion in `calls_` under a new id and queues the command
 * in `outbox_`; `receive` matches answers to those ids and hands events to the session's listener.
 * Failures and cancellation lead to `end`, which empties both maps.
 */
#include "platform/views/linux/chromium.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "json/value.h"
#include "logging/log.h"
#include "platform/browsers.h"
#include "platform/files.h"
#include "util/scope_exit.h"

namespace belvora::platform::views {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using Socket = asio::local::stream_protocol::socket;

/// Chromium reads from the first and writes to the second; each message is JSON ended by NUL.
constexpr int kCommandDescriptor = 3;
constexpr int kAnswerDescriptor = 4;

constexpr std::size_t kLargestFrame = std::size_t{256} << 20;
constexpr auto kExitWait = 5s;
constexpr auto kExitPoll = 20ms;
constexpr auto kWithError = asio::as_tuple(asio::use_awaitable);

// Members are destroyed in reverse order: `child` is killed first, then `job` ends whatever it had
// started.
struct Process {
  Job job;
  Child child;
};

Result<Process> start_process(const std::filesystem::path& folder) {
  Command command{.program = BV_TRY(view_program()),
                  .arguments = driven_browser_arguments(folder, /*headless=*/true),
                  .channels = {kCommandDescriptor, kAnswerDescriptor}};
  command.arguments.insert(
      command.arguments.end(),
      {"--remote-debugging-pipe", "--no-startup-window", "--disk-cache-size=16777216"});
  BV_TRY(create_private_folder(folder), "creating {}", folder.string());
  // Nobody else runs on this folder, and a lock left under an earlier host name never expires.
  remove_profile_locks(folder);
  Job job = BV_TRY(Job::create());
  Child child = BV_TRY(job.start(command), "starting {}", command.program.string());
  return Process{std::move(job), std::move(child)};
}

Socket socket_of(Channel channel, const asio::any_io_executor& executor) {
  return {executor, {}, std::move(channel).release().release()};
}

Result<json::Value> outcome_of(json::Value& reply) {
  if (!reply.contains("error")) return std::move(reply["result"]);
  return fail("{}", json::member_as<std::string>(reply["error"], "message").value_or("refused"));
}

}  // namespace

Result<std::filesystem::path> view_program() {
  if (auto program = installed_browser()) return *std::move(program);
  return fail("neither Edge, Chrome nor Chromium is installed");
}

Task<> Chromium::run(std::filesystem::path folder) {
  // Runs on every way out, cancellation included. After an earlier `end` it changes nothing, so
  // the first reason stands.
  const util::ScopeExit stopped([this] { end(Error("the views' browser was stopped")); });
  auto process = co_await runtime::blocking([&] { return start_process(folder); });
  if (!process) co_return end(process.error());
  co_await runtime::finally(talk(process->child), wait_for_exit(process->child));
  co_await runtime::blocking([&] { const Process killed = *std::move(process); });
}

Task<> Chromium::talk(Child& child) {
  std::vector<Task<>> directions;
  directions.push_back(read_frames(child.take_channel(kAnswerDescriptor)));
  directions.push_back(write_frames(child.take_channel(kCommandDescriptor)));
  // Once `end_` is set, both directions stop and the sockets they own close, which is Chromium's
  // cue to exit.
  co_await runtime::until(end_.wait_until([](const auto& reason) { return reason.has_value(); }),
                          runtime::all(std::move(directions)));
}

Task<> Chromium::read_frames(Channel channel) {
  Socket socket = socket_of(std::move(channel), co_await asio::this_coro::executor);
  std::string unread;
  for (;;) {
    const auto [error, size] = co_await asio::async_read_until(
        socket, asio::dynamic_buffer(unread, kLargestFrame), '\0', kWithError);
    if (error) {
      co_return end(Error(error == asio::error::not_found
                              ? "the views' browser sent an oversized frame"
                              : "the views' browser has ended"));
    }
    // `size` counts the NUL, and `unread` may already hold part of the next frame. With `{}`, NUL
    // and `{"i` buffered, `size` is 3: `receive` gets the 2 bytes `{}`, and `{"i` stays for the
    // next round.
    receive(unread.substr(0, size - 1));
    unread.erase(0, size);
  }
}

Task<> Chromium::write_frames(Channel channel) {
  Socket socket = socket_of(std::move(channel), co_await asio::this_coro::executor);
  while (const auto frame = co_await outbox_.receive()) {
    const auto [error, size] = co_await asio::async_write(socket, asio::buffer(*frame), kWithError);
    if (error) co_return end(Error("the views' browser has ended"));
  }
}

/// With its pipe closed, Chromium saves the profile and exits.
Task<> Chromium::wait_for_exit(Child& child) {
  const auto deadline = std::chrono::steady_clock::now() + kExitWait;
  // Polls because `Child::wait` would hold up the loop's thread. 5 s in steps of 20 ms makes about
  // 250 rounds at most; a browser still running then is killed by `run`.
  while (!child.exit_status() && std::chrono::steady_clock::now() < deadline) {
    co_await runtime::sleep_for(kExitPoll);
  }
  const auto status = child.exit_status();
  // A process ended by a signal has no `code`, and an empty optional differs from 0, so that is
  // reported too.
  if (status && status->code != 0) {
    BV_WARN("the browser behind the hidden views ended abnormally", {"status", status->text()});
  }
}

void Chromium::call(const std::string& session, std::string method, json::Value params,
                    View::Completion done) {
  if (auto reason = end_.get()) return done(fail(*std::move(reason)));
  const std::uint64_t id = next_id_++;
  json::Value command{{"id", id}, {"method", std::move(method)}, {"params", std::move(params)}};
  if (!session.empty()) command["sessionId"] = session;
  // Filed before the command is queued, so its answer finds the id. The outbox holds commands made
  // before the process is up.
  calls_.emplace(id, Call{session, std::move(done)});
  outbox_.try_send(json::to_text(command) + '\0');
}

Task<Result<json::Value>> Chromium::request(std::string session, std::string method,
                                            json::Value params) {
  // Room for one answer lets the completion run before the wait begins, as it does when the
  // browser has already ended. Shared ownership keeps the channel alive if this coroutine is
  // dropped first.
  const auto answer = std::make_shared<runtime::Channel<Result<json::Value>>>(1);
  call(session, std::move(method), std::move(params),
       [answer](Result<json::Value> outcome) { answer->try_send(std::move(outcome)); });
  co_return *co_await answer->receive();
}

void Chromium::receive(std::string frame) {
  auto message = json::parse(json::replace_lone_surrogates(std::move(frame)));
  if (!message) {
    BV_DEBUG("undecodable frame from the views' browser ignored", {"error", message.error()});
    return;
  }
  if (const auto id = json::member_as<std::uint64_t>(*message, "id")) {
    // The call leaves the map before its completion runs, since that may add or remove calls. A
    // forgotten id finds nothing.
    if (const auto call = calls_.extract(*id)) call.mapped().done(outcome_of(*message));
    return;
  }
  const auto method = json::member_as<std::string>(*message, "method");
  const auto session = json::member_as<std::string>(*message, "sessionId").value_or("");
  if (method == "Target.detachedFromTarget") {
    lose(json::member_as<std::string>((*message)["params"], "sessionId").value_or(""));
  } else if (method == "Inspector.targetCrashed") {
    lose(session);
  } else if (const auto found = listeners_.find(session); method && found != listeners_.end()) {
    found->second->on_event(*method, std::move((*message)["params"]));
  }
}

void Chromium::listen(const std::string& session, Listener& listener) {
  // Only the address is kept, so a listener must be forgotten before it is destroyed.
  listeners_[session] = &listener;
}

void Chromium::forget(const std::string& session) {
  listeners_.erase(session);
  std::vector<View::Completion> unanswered;
  for (auto call = calls_.begin(); call != calls_.end();) {
    if (call->second.session == session) {
      // Completions are collected here and run after the loop because they may change `calls_`.
      // `call++` steps on before the node is taken out.
      unanswered.push_back(std::move(calls_.extract(call++).mapped().done));
    } else {
      ++call;
    }
  }
  for (auto& done : unanswered) done(fail("the view was closed"));
}

void Chromium::lose(std::string session) {
  // Taking the entry out first means that a second report of the same loss, such as a detach after
  // a crash, returns below without telling the listener again.
  const auto entry = listeners_.extract(session);
  if (!entry) return;
  forget(session);
  entry.mapped()->on_session_lost();
}

void Chromium::end(const Error& reason) {
  if (has_ended()) return;
  // Set before the completions run, so a `call` made by one of them fails at once instead of
  // joining a map that is no longer served.
  end_.set(reason);
  for (auto& [id, call] : std::exchange(calls_, {})) call.done(fail(reason));
  while (!listeners_.empty()) lose(listeners_.begin()->first);
}

}  // namespace belvora::platform::views
