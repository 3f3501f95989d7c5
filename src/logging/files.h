#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "util/clock.h"
#include "util/result.h"

/// The log on disk: one file for each UTC day, belvora.YYYY-MM-DD.log, and at most 49 of them.
namespace belvora::logging {

class FileSink;

/// Keeps the log running. Dropping it waits a short while for the lines still queued.
class LogGuard {
 public:
  explicit LogGuard(std::shared_ptr<FileSink> sink) : sink_(std::move(sink)) {}
  LogGuard(LogGuard&&) noexcept = default;
  ~LogGuard();

 private:
  std::shared_ptr<FileSink> sink_;
};

/// Sends the events that BV_LOG asks for (see `Filter`) to the files in `logs`. A thread of its
/// own writes them; when it falls too far behind, lines are dropped rather than waited for.
/// `clock` outlives the guard.
Result<LogGuard> init(const std::filesystem::path& logs, const util::Clock& clock);

/// The last `count` lines of the newest file in `logs`, oldest first, from at most its last MiB.
/// Empty when anything goes wrong. Blocks.
std::vector<std::string> read_tail(const std::filesystem::path& logs, std::size_t count);

}  // namespace belvora::logging
