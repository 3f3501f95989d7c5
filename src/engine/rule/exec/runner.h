#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "config/room_class.h"
#include "sqlite/connection.h"
#include "util/result.h"

/// Runs a text that anyone may have written. It can select, read tables, call functions and
/// recurse, and nothing else; it ends within its time limit and uses a bounded amount of memory.
namespace belvora::engine::rule::exec {

/// An empty database in memory, with the limits that rules run under.
Result<sqlite::Connection> open_database();

/// All names are in lower case.
struct RecordedReads {
  /// By table.
  std::map<std::string, std::set<std::string>> columns;
  std::set<std::string> functions;
};

/// Compiles the rule without running it. One that does not compile reads nothing.
RecordedReads record_reads(sqlite::Connection& db, std::string_view rule,
                           std::chrono::milliseconds time_limit);

/// Takes the rows of a rule's queries, one query after the other.
class AnswerReader {
 public:
  virtual ~AnswerReader() = default;
  virtual void begin_query(std::vector<std::string> columns) = 0;
  /// An error ends the run.
  virtual Result<> read_row(const sqlite::Row& row) = 0;
  virtual void end_query() = 0;
};

/// Runs the rule's statements in order. An error is one German sentence.
Result<> run(sqlite::Connection& db, std::string_view rule, std::chrono::milliseconds time_limit,
             AnswerReader& reader);

/// "double", "DZ", "Doppelzimmer", "2" and the like.
std::optional<RoomClass> parse_room(std::string_view text);

}  // namespace belvora::engine::rule::exec
