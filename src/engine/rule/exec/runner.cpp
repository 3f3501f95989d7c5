/*
 * Compiles and runs rules on an SQLite connection under three guards: the limits that
 * `open_database` sets on the connection, and a budget and an authorizer that `record_reads` and
 * `run` put up for one call. Both rewrite the rule first and then prepare its statements one by
 * one. `record_reads` stops there and keeps what the authorizer was asked, while `run` hands the
 * rows to the reader and turns a failure into a German sentence.
 */
#include "engine/rule/exec/runner.h"

#include <algorithm>
#include <array>

#include <sqlite3.h>

#include "engine/rule/exec/rule_text.h"
#include "sqlite/budget.h"
#include "sqlite/confinement.h"
#include "util/text.h"

namespace belvora::engine::rule::exec {
namespace {

using sqlite::Action;
using sqlite::Limit;
using std::chrono::steady_clock;

/// Several times what sorting the largest town's `rival` takes.
constexpr std::int64_t kMemoryLimit = 256 << 20;

// The limit on the SQL's length meets the text after `rewrite_first_price`, which can be longer
// than the rule itself. A 0 allows none at all.
constexpr std::array<std::pair<Limit, int>, 10> kLimits{{
    {Limit::kLength, 1 << 20},
    {Limit::kSqlLength, 80'000},
    {Limit::kColumns, 500},
    {Limit::kExpressionDepth, 500},
    {Limit::kCompoundSelect, 200},
    {Limit::kFunctionArguments, 64},
    {Limit::kAttached, 0},
    {Limit::kLikePatternLength, 500},
    {Limit::kVariableNumber, 100},
    {Limit::kTriggerDepth, 0},
}};

bool authorize(const Action& action) {
  // Some builds of SQLite offer this function, which reads and stores pointers.
  if (action.kind == Action::Kind::kFunction) {
    return !util::equal_ignoring_ascii_case(action.name, "fts3_tokenizer");
  }
  return action.kind != Action::Kind::kOther;
}

// A statement is prepared only after `use` is done with the one before. In `run` the reader may
// therefore hold rows of earlier queries when a later statement turns out not to compile.
Result<> for_each_statement(sqlite::Connection& db, std::string_view rule, auto use) {
  while (auto statement = BV_TRY(db.prepare_next(rule), "reading the rule"))
    BV_TRY(use(*statement));
  return {};
}

Result<> run_statement(sqlite::Statement& statement, AnswerReader& reader) {
  const sqlite::Row heading(statement.raw());
  if (heading.size() == 0) {
    BV_TRY(statement.run(), "running a statement of the rule");
    return {};
  }
  std::vector<std::string> columns;
  for (int i = 0; i < heading.size(); ++i) columns.emplace_back(heading.name(i));
  // Comes before the first row is fetched, so a query without rows still has a beginning and an
  // end. After an error `end_query` is not called.
  reader.begin_query(std::move(columns));

  const auto read = statement.each([&](const sqlite::Row& row) -> Result<> {
    // A row of long texts takes SQLite a few steps, and the reader a good while.
    if (sqlite::Budget::is_spent()) return fail("interrupted");
    return reader.read_row(row);
  });
  if (read) {
    reader.end_query();
    return {};
  }
  const Error& error = read.error();
  if (error.code() == 0) return read;
  return fail(error.context(error.code() == SQLITE_RANGE ? "running the rule"
                                                         : "reading a row of the rule's answer"));
}

// Goes by the wording of the messages, so a new limit in `kLimits` is reported as one only if
// SQLite's text for it contains a phrase from the list below.
std::string sentence_for(const Error& error) {
  const std::string text = util::lossy_utf8(util::trim(error.chain()));
  if (text.contains("not authorized")) {
    return "Die Regel darf nur lesen: kein INSERT, UPDATE, DELETE, CREATE, ATTACH oder PRAGMA.";
  }
  if (text.contains("interrupted")) return "Die Regel wurde abgebrochen.";
  for (const char* limit : {"too big", "too many", "too large", "too deep", "out of memory"}) {
    if (text.contains(limit)) return "Die Regel überschreitet eine Grenze der Datenbank: " + text;
  }
  return "SQL-Fehler: " + text;
}

}  // namespace

Result<sqlite::Connection> open_database() {
  auto db = BV_TRY(sqlite::Connection::open_in_memory(), "opening the rule's database");
  for (const auto& [limit, value] : kLimits) {
    BV_TRY(set_limit(db, limit, value), "setting a limit on the rule's database");
  }
  BV_TRY(sqlite::bound_slow_functions(db), "setting a limit on the rule's database");
  // Sorting must not spill onto the disk, where no limit holds. And the first use of a table-valued
  // function counts as a change of the schema, which a rule would be refused.
  BV_TRY(db.execute_batch("PRAGMA temp_store = MEMORY;"
                          "SELECT * FROM json_each('[]'), json_tree('[]');"),
         "opening the rule's database");
  return db;
}

// SQLite asks the authorizer while it prepares a statement, so nothing needs to run. The tables
// and functions that the rule names must already exist in `db`, or it does not compile. What is
// recorded belongs to the rewritten text: `first_price(a)` appears as `bv_usable_price`.
RecordedReads record_reads(sqlite::Connection& db, std::string_view rule,
                           std::chrono::milliseconds time_limit) {
  RecordedReads reads;
  const sqlite::Budget budget(db, steady_clock::now() + time_limit, kMemoryLimit);
  const sqlite::Authorizer recorder(db, [&](const Action& action) {
    if (action.kind == Action::Kind::kRead) {
      reads.columns[util::ascii_lower(action.table)].insert(util::ascii_lower(action.name));
    } else if (action.kind == Action::Kind::kFunction) {
      reads.functions.insert(util::ascii_lower(action.name));
    }
    return authorize(action);
  });
  const auto compiled = for_each_statement(db, rewrite_first_price(rule),
                                           [](sqlite::Statement&) { return Result<>(); });
  // A partial record is dropped too, as when the second of two statements does not compile.
  return compiled ? reads : RecordedReads();
}

Result<> run(sqlite::Connection& db, std::string_view rule, std::chrono::milliseconds time_limit,
             AnswerReader& reader) {
  const sqlite::Budget budget(db, steady_clock::now() + time_limit, kMemoryLimit);
  const sqlite::Authorizer read_only(db, authorize);
  const auto ran = for_each_statement(
      db, rewrite_first_price(rule),
      [&](sqlite::Statement& statement) { return run_statement(statement, reader); });
  // Success is looked at first, so a rule that finished just before its time ran out is not
  // reported as late.
  if (ran) return {};
  if (!sqlite::Budget::is_spent()) return fail(Error(sentence_for(ran.error())));
  // Tenths of a second, cut and not rounded, with a decimal comma: 2560 ms gives 25 and reads
  // `2,5`.
  const auto tenths = time_limit.count() / 100;
  return fail("Die Regel brauchte länger als {} Sekunden und wurde abgebrochen.",
              fmt::format("{},{}", tenths / 10, tenths % 10));
}

std::optional<RoomClass> parse_room(std::string_view text) {
  text = util::trim(text);
  const auto is = [&](auto... words) {
    return (util::equal_ignoring_ascii_case(text, words) || ...);
  };
  if (is("double", "dz", "doppel", "doppelzimmer", "2")) return RoomClass::kDouble;
  if (is("single", "ez", "einzel", "einzelzimmer", "1")) return RoomClass::kSingle;
  if (is("triple", "3z", "drz", "tz", "3bz", "dreibett", "dreibettzimmer", "3"))
    return RoomClass::kTriple;
  return std::nullopt;
}

}  // namespace belvora::engine::rule::exec
