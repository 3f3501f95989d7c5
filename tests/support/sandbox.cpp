#include "support/sandbox.h"

#include <stdexcept>

#include "net/request.h"
#include "support/channels.h"
#include "support/paths.h"
#include "support/testing.h"

namespace belvora::test {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

/// A GET without `body`, else a POST.
std::string control(const StandIn& stand_in, std::string_view route, const json::Value* body) {
  // The pointer and the value mean different things: no pointer gives a GET, while a pointer to a
  // JSON null gives a POST with "{}".
  const net::Request request{.method = body != nullptr ? "POST" : "GET",
                             .url = fmt::format("{}/_control/{}", stand_in.url(), route),
                             .headers = {"Content-Type: application/json"},
                             .body = body == nullptr   ? ""
                                     : body->is_null() ? "{}"
                                                       : json::to_text(*body),
                             .timeout = std::chrono::minutes(2)};
  net::Answer answer = must(net::fetch(request, std::numeric_limits<std::uint64_t>::max()));
  if (answer.status >= 300) {
    throw std::runtime_error(fmt::format("{}: {} {}", request.url, answer.status, answer.body));
  }
  return std::move(answer.body);
}

platform::Child start_node(std::initializer_list<std::string> names) {
  const auto node = platform::find_program("node");
  if (!node) throw std::runtime_error("the sandbox needs node on PATH");
  // The sandbox ends with its standard input, so it cannot outlive a test that crashes.
  platform::Command command{.program = *node,
                            .arguments = {source_dir() / "sandbox/serve.js"},
                            .channels = {kStandardInput, kStandardOutput, kStandardError}};
  // The names follow the script's path, so the script receives them as its arguments.
  command.arguments.insert(command.arguments.end(), names);
  return must(platform::Child::start(command));
}

}  // namespace

void StandIn::seed(const json::Value& content) const {
  control(*this, "seed", &content);
}

void StandIn::switches(const json::Value& changed) const {
  control(*this, "switches", &changed);
}

void StandIn::reset() const {
  // A null value and not a null pointer, as `control` would otherwise send a GET.
  const json::Value nothing;
  control(*this, "reset", &nothing);
}

json::Value StandIn::state() const {
  return must(json::parse(control(*this, "state", nullptr)));
}

// Errors are passed on from before the wait for the addresses, so a process that complains at
// length cannot block on a full pipe and leave the constructor waiting.
Sandbox::Sandbox(std::initializer_list<std::string> names)
    : node_(start_node(names)), complaints_(pass_on_errors(node_.take_channel(kStandardError))) {
  platform::Channel output = node_.take_channel(kStandardOutput);
  // If the output ends before a full line of JSON has come, parsing fails and the constructor
  // throws.
  const auto addresses = json::parse(read_until(output, "\n"));
  if (!addresses) throw std::runtime_error("the sandbox did not start");
  for (const auto& [name, urls] : addresses->items()) {
    stand_ins_.emplace(name, must(json::from_value<std::vector<std::string>>(urls)));
  }
}

}  // namespace belvora::test
