/*
 * Writes log lines to a file for each day and reads back the end of the newest one. Threads that
 * log format a line and queue it in `FileSink`; one detached thread takes lines out and does the
 * slow file work, so a logging call does not wait for the disk. One mutex guards the queue and the
 * two end flags, and one condition variable serves both directions. At the end the guard removes
 * the sink, asks the thread to drain the queue and waits for it up to a limit.
 */
#include "logging/files.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "logging/filter.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/thread.h"

namespace belvora::logging {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameStart = "belvora";
constexpr std::size_t kMostFiles = 49;
constexpr std::size_t kMostQueuedLines = 32768;
constexpr std::chrono::seconds kLongestFinish(2);
constexpr std::uintmax_t kTailBytes = 1024 * 1024;

/// The plain files of `logs` whose names begin as the log's do.
std::vector<fs::path> log_like_files(const fs::path& logs) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : platform::list_folder(logs)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    // `symlink_status` does not follow links, so a link is no regular file here and is neither
    // pruned nor read.
    if (name.starts_with(kNameStart) && util::is_utf8(name) &&
        fs::is_regular_file(entry.symlink_status(ignored))) {
      files.push_back(entry.path());
    }
  }
  return files;
}

/// Deletes the oldest files until there is room for one more.
void prune(const fs::path& logs) {
  std::vector<std::pair<std::chrono::system_clock::time_point, fs::path>> files;
  for (const fs::path& file : log_like_files(logs)) {
    const auto created = platform::creation_time(file);
    // A file whose creation time cannot be read is neither counted nor deleted.
    if (created && file.string().ends_with("log")) files.emplace_back(*created, file);
  }
  std::ranges::sort(files);
  std::error_code ignored;
  // With 51 files, i = 0, 1 and 2 pass the test and 48 remain, so the file opened next makes 49.
  for (std::size_t i = 0; i + kMostFiles <= files.size(); ++i) fs::remove(files[i].second, ignored);
}

Result<platform::OutputFile> open_day(const fs::path& logs, Date day) {
  prune(logs);
  return platform::OutputFile::append_to(logs / fmt::format("{}.{}.log", kNameStart, day));
}

// The day travels with the text so that the writer thread can choose the file without parsing the
// line.
struct Line {
  Date day;
  std::string text;
};

Line format_line(std::chrono::system_clock::time_point now, Level level, std::string_view target,
                 std::string_view text) {
  // Indexed by the number of the `Level`, so the words must stand in the order of its enumerators.
  constexpr auto kLevels = util::words("TRACE", "DEBUG", "INFO", "WARN", "ERROR");
  const UtcTime second = std::chrono::floor<std::chrono::seconds>(now);
  const auto micros = std::chrono::floor<std::chrono::microseconds>(now - second);
  const util::CivilTime time = util::in_utc(second);
  return {time.date, fmt::format("{}T{:02}:{:02}:{:02}.{:06}Z {:>5} {}: {}\n", time.date, time.hour,
                                 time.minute, time.second, micros.count(),
                                 kLevels.at(static_cast<std::size_t>(level)), target, text)};
}

}  // namespace

/// The queue between those who log and the one thread that touches the files.
class FileSink final : public Sink {
 public:
  FileSink(Filter filter, const util::Clock& clock) : filter_(std::move(filter)), clock_(clock) {}

  [[nodiscard]] bool wants(Level level, std::string_view target) const override {
    return filter_.passes(level, target);
  }

  void write(Level level, std::string_view target, std::string_view text) override {
    // Formatted before the lock is taken, to hold the mutex only for the queue. Lines from two
    // threads may therefore be queued slightly out of time order.
    Line line = format_line(clock_.now_precise(), level, target, text);
    const std::lock_guard lock(mutex_);
    if (queue_.size() >= kMostQueuedLines) return;
    queue_.push_back(std::move(line));
    // The writer thread and `finish` wait on the same condition, so waking just one could wake the
    // wrong one.
    changed_.notify_all();
  }

  /// The writer thread's body. `file` is the one of `day`.
  void write_out(const fs::path& logs, Date day, platform::OutputFile file) {
    while (const auto line = next_line()) {
      // Only a later day switches files. A line from just before midnight that was queued late
      // goes into the new file and does not reopen the old one.
      if (line->day > day) {
        day = line->day;
        // If the new file cannot be opened, lines go on into the old one, and the next attempt
        // comes with the next day.
        if (auto next = open_day(logs, day)) file = *std::move(next);
      }
      // There is nowhere to report that the log cannot be written.
      std::ignore = file.write(line->text);
    }
  }

  void finish() {
    std::unique_lock lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
    // The wait releases the mutex, which the writer thread needs to drain the queue. After the
    // limit, lines still queued may be lost.
    changed_.wait_for(lock, kLongestFinish, [this] { return finished_; });
  }

 private:
  std::optional<Line> next_line() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
    // Checked before the end is declared, so lines queued before `finish` are still handed out
    // first.
    if (queue_.empty()) {
      finished_ = true;
      changed_.notify_all();
      return std::nullopt;
    }
    Line line = std::move(queue_.front());
    queue_.pop_front();
    return line;
  }

  const Filter filter_;
  const util::Clock& clock_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Line> queue_;
  bool finishing_ = false;
  bool finished_ = false;
};

LogGuard::~LogGuard() {
  // A guard that was moved from holds no sink and must not end the log.
  if (!sink_) return;
  remove_sink();
  sink_->finish();
}

Result<LogGuard> init(const fs::path& logs, const util::Clock& clock) {
  BV_TRY(platform::create_private_folder(logs), "creating log directory {}", logs.string());
  const Date today = util::in_utc(clock.now()).date;
  // Opened here and not in the thread, so that a failure reaches the caller.
  auto file = BV_TRY(open_day(logs, today), "opening log file in {}", logs.string());

  const Filter filter(platform::environment("BV_LOG").value_or(""));
  auto sink = std::make_shared<FileSink>(filter, clock);
  if (!install_sink(sink, filter.least())) {
    return fail("the process-wide event sink could not be installed");
  }
  // Detached, so that a disk that hangs cannot keep the program from ending.
  std::thread([sink, logs, today, file = std::move(file)]() mutable {
    platform::name_this_thread("bv-log");
    sink->write_out(logs, today, std::move(file));
  }).detach();
  return LogGuard(std::move(sink));
}

std::vector<std::string> read_tail(const fs::path& logs, std::size_t count) {
  const std::vector<fs::path> files = log_like_files(logs);
  if (files.empty()) return {};
  std::error_code error;
  // Equal write times are settled by the path. A file whose time cannot be read counts as the
  // oldest.
  const fs::path newest = std::ranges::max(files, {}, [&](const fs::path& file) {
    return std::pair(fs::last_write_time(file, error), file);
  });

  const std::uintmax_t length = fs::file_size(newest, error);
  // On an error `length` is the largest possible number, so it must not be used for the seek.
  const bool starts_inside = !error && length > kTailBytes;
  std::ifstream file(newest, std::ios::binary);
  if (starts_inside) file.seekg(static_cast<std::streamoff>(length - kTailBytes));
  std::string bytes;
  for (std::array<char, 16 * 1024> buffer; file;) {
    file.read(buffer.data(), buffer.size());
    // The last read usually comes up short and ends the loop, but its `gcount` bytes still belong
    // to the text.
    bytes.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) return {};

  const std::string text = util::lossy_utf8(bytes);
  const std::vector<std::string_view> lines = util::split_lines(text);
  const std::size_t whole = lines.size() - (starts_inside && !lines.empty() ? 1 : 0);
  // Copies the views into strings, as `text` ends with this function.
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, whole)), lines.end()};
}

}  // namespace belvora::logging
