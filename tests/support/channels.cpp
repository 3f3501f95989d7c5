/*
 * Helpers that drain a platform channel, either into a string up to a marker or to stderr from a
 * thread.
 */
#include "support/channels.h"

namespace belvora::test {

std::string read_until(platform::Channel& channel, std::string_view marker) {
  std::string text;
  while (!text.contains(marker)) {
    const std::string piece = channel.read().value_or("");
    // End and failure look alike here, so the result may lack the marker.
    if (piece.empty()) break;
    text += piece;
  }
  return text;
}

std::jthread pass_on_errors(platform::Channel channel) {
  return std::jthread([channel = std::move(channel)](const std::stop_token& stop) mutable {
    for (std::string piece; !(piece = channel.read(stop).value_or("")).empty();) {
      fmt::print(stderr, "{}", piece);
    }
  });
}

}  // namespace belvora::test
