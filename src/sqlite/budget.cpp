/*
 * Holds SQLite to a deadline and a memory allowance, through callbacks that find the thread's
 * `Budget` by a thread-local pointer. The progress handler stops a running statement, and the
 * allocator hooks refuse memory and watch the clock while no steps run. `bound_slow_functions`
 * covers what neither sees: it estimates a call's work from its arguments, then refuses the call
 * or passes it to the built-in function on a private connection.
 */
#include "sqlite/budget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>

#include <sqlite3.h>

#include "sqlite/function.h"
#include "util/text.h"

namespace belvora::sqlite {
namespace {

constexpr int kStepsPerClockReading = 2'000;
constexpr std::int64_t kBytesPerClockReading = 256 << 10;
/// In comparisons or copies of one character: some tenth of a second.
constexpr double kMaxWorkPerCall = 1e8;

thread_local Budget* current_budget = nullptr;

std::string_view bytes_of(const Cell& cell) {
  if (const auto* blob = std::get_if<Blob>(&cell)) return blob->bytes;
  return Codec<std::string_view>::read(cell).value_or("");
}

// The worst case compares each byte of one argument with each of the other: 20,000 by 10,000 bytes
// make 2e8, twice what `kMaxWorkPerCall` lets pass.
double search_work(const Call& call) {
  return static_cast<double>(bytes_of(call.argument(0)).size()) *
         static_cast<double>(bytes_of(call.argument(1)).size());
}

// Skips blanks and signs and reads digits up to the first other character, so "-12ab" gives 12 and
// a text without digits gives 0. A double keeps a long run of digits from overflowing.
double leading_number(std::string_view text) {
  const std::size_t start = std::min(text.find_first_not_of(" \t\n\v\f\r+-"), text.size());
  double number = 0;
  for (std::size_t at = start; at < text.size() && util::is_digit(text[at]); ++at) {
    number = number * 10 + (text[at] - '0');
  }
  return number;
}

/// "%.9c" repeats a character one by one, and goes on when the text has long been too big.
double format_work(const Call& call) {
  double largest_argument = 0;
  for (std::size_t i = 1; i < call.size(); ++i) {
    const Cell cell = call.argument(i);
    const double number = Codec<double>::read(cell).value_or(leading_number(bytes_of(cell)));
    largest_argument = std::max(largest_argument, std::abs(number));
  }
  double work = 0;
  // What follows a dot may be a precision. Which argument belongs to a "*" is not traced, so the
  // largest is assumed: "%.5c%.*c" with 'a', 300 and 'b' counts 5 + 300 = 305.
  for (const std::string_view precision : util::split(bytes_of(call.argument(0)), '.')) {
    const std::size_t letter = precision.find_first_not_of("0123456789*l");
    if (letter == std::string_view::npos || precision[letter] != 'c') continue;
    work += precision.starts_with('*') ? largest_argument : leading_number(precision);
  }
  return work;
}

struct SlowFunction {
  std::string_view name;
  int arguments;
  double (*work)(const Call&) = search_work;
};

constexpr std::array<SlowFunction, 11> kSlowFunctions{{
    {"instr", 2},
    {"replace", 3},
    {"trim", 2},
    {"ltrim", 2},
    {"rtrim", 2},
    {"like", 2},
    {"like", 3},
    {"glob", 2},
    {"json_patch", 2},
    {"printf", kAnyArguments, format_work},
    {"format", kAnyArguments, format_work},
}};

/// A function that replaces a built-in one reaches it only through another connection.
class BuiltIns {
 public:
  explicit BuiltIns(sqlite3* limited_like) : limited_like_(limited_like) {}

  // Runs a statement such as `SELECT instr(?,?)` on the private connection, which is opened at the
  // first call. The result is handed over inside the callback, while the row that owns its text is
  // still there.
  Result<> answer(std::string_view name, const Call& call) {
    if (!db_) BV_TRY(open());
    std::string sql = std::string("SELECT ").append(name).append("(");
    std::vector<Cell> arguments;
    for (std::size_t i = 0; i < call.size(); ++i) {
      sql += i == 0 ? "?" : ",?";
      arguments.push_back(call.argument(i));
    }
    return BV_TRY(db_->prepare_cached(sql + ")"))
        .each(
            [&](const Row& row) -> Result<> {
              call.answer(row.cell(0));
              return {};
            },
            std::span<const Cell>(arguments));
  }

 private:
  Result<> open() {
    db_ = BV_TRY(Connection::open_in_memory());
    for (const int limit : {SQLITE_LIMIT_LENGTH, SQLITE_LIMIT_LIKE_PATTERN_LENGTH}) {
      // A new value of -1 only reads the limit. It is copied once, so a later change on the
      // limited connection does not reach this one.
      sqlite3_limit(db_->raw(), limit, sqlite3_limit(limited_like_, limit, -1));
    }
    return {};
  }

  sqlite3* limited_like_;
  std::optional<Connection> db_;
};

}  // namespace

Budget::Budget(Connection& db, Deadline deadline, std::int64_t bytes)
    : db_(db.raw()), deadline_(deadline), bytes_left_(bytes) {
  current_budget = this;
  sqlite3_progress_handler(
      db_, kStepsPerClockReading, [](void*) { return is_spent() ? 1 : 0; }, nullptr);
}

// Needs the connection to be still open, and must run on the thread that made the budget, because
// it clears that thread's pointer.
Budget::~Budget() {
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  current_budget = nullptr;
}

bool Budget::is_spent() {
  return current_budget && std::chrono::steady_clock::now() > current_budget->deadline_;
}

bool Budget::grant(int bytes) {
  Budget& budget = *current_budget;
  if (bytes > budget.bytes_left_) return false;
  // Only growth counts towards the next look at the clock. Once the deadline has passed the count
  // is not reset, so further growth looks again and is refused.
  if (bytes > 0 && (budget.bytes_since_clock_ += bytes) > kBytesPerClockReading) {
    if (is_spent()) return false;
    budget.bytes_since_clock_ = 0;
  }
  budget.bytes_left_ -= bytes;
  return true;
}

void Budget::install_allocator() {
  static sqlite3_mem_methods system;
  static std::once_flag installed;
  std::call_once(installed, [] {
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &system);
    sqlite3_mem_methods metered = system;
    metered.xMalloc = [](int size) {
      return !current_budget || grant(size) ? system.xMalloc(size) : nullptr;
    };
    metered.xRealloc = [](void* block, int size) {
      // Books only the difference: growing a block from 100 to 160 bytes takes 60, and shrinking
      // gives back. On a refusal the old block stays valid, as SQLite expects.
      const bool granted = !current_budget || grant(size - system.xSize(block));
      return granted ? system.xRealloc(block, size) : nullptr;
    };
    metered.xFree = [](void* block) {
      if (current_budget) grant(-system.xSize(block));
      system.xFree(block);
    };
    sqlite3_config(SQLITE_CONFIG_MALLOC, &metered);
    // SQLite's own statistics would put every allocation of every thread behind one mutex.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  });
}

Result<> bound_slow_functions(Connection& db) {
  // Each registered function holds a share, so the private connection lives as long as the last of
  // them.
  const auto built_ins = std::make_shared<BuiltIns>(db.raw());
  for (const SlowFunction& function : kSlowFunctions) {
    BV_TRY(create_function(db, function.name, function.arguments, [=](const Call& call) {
      if (function.work(call) > kMaxWorkPerCall) {
        call.fail(Error(fmt::format("arguments too big for {}()", function.name), SQLITE_TOOBIG));
      } else if (const auto answered = built_ins->answer(function.name, call); !answered) {
        call.fail(answered.error());
      }
    }));
  }
  return {};
}

}  // namespace belvora::sqlite
