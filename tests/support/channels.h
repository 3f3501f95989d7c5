#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "platform/process.h"

namespace belvora::test {

/// Reads until `marker` has come or the stream has ended, and gives all that was read.
std::string read_until(platform::Channel& channel, std::string_view marker);

/// Copies what a child writes to the test's standard error, for as long as the result lives.
std::jthread pass_on_errors(platform::Channel channel);

}  // namespace belvora::test
