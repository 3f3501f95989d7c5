#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace belvora::runtime {

/// Starts a named thread. An exception that ends `body` is logged. Destroying the result asks
/// the thread to stop and waits for it.
std::jthread start_thread(std::string name, std::move_only_function<void(std::stop_token)> body);

}  // namespace belvora::runtime
