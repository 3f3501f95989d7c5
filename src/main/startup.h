#pragma once

#include <span>
#include <string>

namespace belvora::main {

/// The whole life of the process. Gives its exit code:
///
///     0  it was told to quit, or has handed over to the instance that was running
///     2  there is no data folder
///     3  the database cannot be opened
///     4  the background threads cannot be started
///     5  the local API does not start
int run_startup(std::span<const std::string> command_line);

}  // namespace belvora::main
