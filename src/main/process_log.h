#pragma once

#include <filesystem>

/// The log of the process, which must reach the disk however the process ends.
namespace belvora::main {

/// A failure goes to standard error, and the program runs without a log.
void start_logging(const std::filesystem::path& logs);

/// Writes out what is queued. Later events are dropped.
void stop_logging();

/// Has an exception that nobody catches, on any thread, logged before it ends the process.
void install_panic_hook();

}  // namespace belvora::main
