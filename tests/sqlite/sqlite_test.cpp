/*
 * Checks the SQLite wrapper on a fresh in-memory database for each test: values bound and read
 * back, strict column types, misuse, the statement cache and transactions. Values go in as
 * numbered parameters and come out as typed rows; errors come back as results whose exact text is
 * compared, so a changed message breaks these tests.
 */
#include <cmath>
#include <stdexcept>

#include <sqlite3.h>

#include "sqlite/connection.h"
#include "sqlite/statement_cache.h"
#include "sqlite/transaction.h"
#include "support/testing.h"

namespace belvora::sqlite {
namespace {

using test::error_of;
using test::must;
using testing::ElementsAre;

enum class Meal { kNone, kBreakfast };
// The words stand in the order of the enumerators; swapping them would change what stored text
// means.
constexpr auto enum_words(Meal) {
  return util::words("none", "breakfast");
}

// Bound and read as a whole, with the fields in their declared order as ?1 to ?8. A new field
// needs a further parameter in the query.
struct Stay {
  Date night;
  std::string guest;
  Cents price;
  std::optional<Cents> before;
  std::optional<UtcTime> paid_at;
  Meal meal = Meal::kNone;
  bool arrived = false;
  double share = 0;

  bool operator==(const Stay&) const = default;
};

class Sqlite : public testing::Test {
 protected:
  std::vector<int> numbers() { return must(db.all<int>("SELECT n FROM t ORDER BY n")); }

  Connection db = must(Connection::open_in_memory());
};

TEST_F(Sqlite, RecordsComeBackAsTheyWereBound) {
  const Stay paid{"2026-03-14"_date, "Zoë", 89_eur, 99_eur, UtcTime(std::chrono::seconds(86401)),
                  Meal::kBreakfast,  true,  0.5};
  for (const Stay& stay : {paid, Stay{}}) {
    EXPECT_EQ(must(db.one<Stay>("SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8", stay)), stay);
  }
  // 86401 seconds are one day and one second, hence 00:00:01 on 2 January. An empty string_view,
  // even without data behind it, is stored as '' and not as NULL, while NaN becomes NULL.
  EXPECT_EQ(must(db.one<std::string>("SELECT ?1 || ?2 || ?3 || quote(?4) || quote(?5) || quote(?6)",
                                     paid.night, " ", paid.paid_at, std::string_view(),
                                     std::nullopt, std::nan(""))),
            "2026-03-14 1970-01-02T00:00:01Z''NULLNULL");
}

// SQLite would turn '5' into 5 by itself; here a wrong type, a number out of range such as 256 for
// eight bits, or an impossible date is an error. The one exception is an integer read as a double.
TEST_F(Sqlite, ColumnsAreCheckedNotCoerced) {
  EXPECT_EQ(error_of(db.one<int>("SELECT '5' AS n")), "unexpected text in column n");
  EXPECT_EQ(error_of(db.one<Cents>("SELECT 5.0 AS n")), "unexpected real in column n");
  EXPECT_EQ(error_of(db.one<std::string>("SELECT NULL AS n")), "unexpected NULL in column n");
  EXPECT_EQ(error_of(db.one<std::uint8_t>("SELECT 256 AS n")), "unexpected integer in column n");
  EXPECT_EQ(error_of(db.one<std::optional<Date>>("SELECT '2026-02-30' AS n")),
            "unexpected text in column n");
  EXPECT_EQ(error_of(db.one<Meal>("SELECT 'brunch' AS n")), "unexpected text in column n");
  EXPECT_EQ(error_of(db.one<int>("SELECT 1, 2")), "the row has 2 columns, not 1");
  EXPECT_EQ(must(db.one<double>("SELECT 48")), 48.0);
}

TEST_F(Sqlite, MisuseIsAnError) {
  // SQLite treats an unbound parameter as NULL, so without this check a forgotten value would go
  // unnoticed.
  EXPECT_EQ(error_of(db.run("SELECT ?1, ?2", 1)), "1 values for 2 parameters");
  EXPECT_FALSE(db.run("SELECT ?1", 1, 2));
  EXPECT_EQ(error_of(db.prepare("SELECT 1; SELECT 2")), "expected exactly one statement");
  EXPECT_EQ(error_of(db.prepare("-- nothing")), "expected exactly one statement");
  EXPECT_EQ(error_of(db.one<int>("SELECT 1 WHERE 0")), "the query gave no row");
}

TEST_F(Sqlite, CachedStatementsAreBoundedResetAndReentrant) {
  for (std::size_t i = 0; i < 2 * StatementCache::kCapacity; ++i) {
    // Two rows are offered and one is taken, so the statement is still busy unless the cache
    // resets it.
    must(db.first<int>(fmt::format("SELECT {} UNION ALL SELECT 0", i)));
  }
  std::size_t kept = 0;
  // Walks the statements still open on the connection; those pushed out of the cache must be gone
  // from it.
  for (auto* at = sqlite3_next_stmt(db.raw(), nullptr); at; at = sqlite3_next_stmt(db.raw(), at)) {
    ++kept;
    EXPECT_FALSE(sqlite3_stmt_busy(at));
  }
  EXPECT_EQ(kept, StatementCache::kCapacity);

  constexpr auto kTwice = "SELECT ?1 UNION ALL SELECT ?1 + 1";
  std::vector<int> seen;
  // Runs the same text while the outer statement is between rows, so it needs a statement of its
  // own. The outer rows 1 and 2 give 10 and 20.
  const auto nested = [&](const Row& row) {
    seen.push_back(must(db.one<int>(kTwice, 10 * must(row.get<int>(0)))));
    return Result<>();
  };
  must(must(db.prepare_cached(kTwice)).each(nested, 1));
  EXPECT_THAT(seen, ElementsAre(10, 20));
}

TEST_F(Sqlite, OnlyATransactionThatEndsWellLeavesATrace) {
  // The deferred key is checked at the commit and not at the insert, which lets a transaction fail
  // at its very last step.
  must(db.execute_batch(
      "PRAGMA foreign_keys = ON;"
      "CREATE TABLE t (n INTEGER PRIMARY KEY, parent REFERENCES t DEFERRABLE INITIALLY DEFERRED)"));
  const auto insert = [&](int n, std::optional<int> parent = {}) {
    return with_tx(db, [&] { return db.run("INSERT INTO t VALUES (?1, ?2)", n, parent); });
  };

  EXPECT_EQ(must(insert(1)), 1);
  EXPECT_EQ(error_of(insert(2, 99)), "committing transaction: FOREIGN KEY constraint failed");
  EXPECT_FALSE(with_tx(db, [&]() -> Result<> {
    must(insert(3));
    return fail("no");
  }));
  const auto throwing = [&]() -> Result<> {
    must(insert(4));
    throw std::logic_error("bug");
  };
  EXPECT_THROW(static_cast<void>(with_tx(db, throwing)), std::logic_error);

  EXPECT_FALSE(db.in_transaction());
  // 2 failed at the commit, 3 returned an error and 4 threw; each was rolled back.
  EXPECT_THAT(numbers(), ElementsAre(1));
}

}  // namespace
}  // namespace belvora::sqlite
