/*
 * Checks that a rule query stops at its time limit. The reader holds the first row until the
 * budget is spent, so run must fail with the German message for 0.1 seconds and hand over no
 * second row.
 */
#include "engine/rule/exec/runner.h"

#include <gmock/gmock.h>

#include "sqlite/budget.h"
#include "support/testing.h"

namespace belvora::engine::rule::exec {
namespace {

/// Uses up the run's time on the first row.
struct SlowReader final : AnswerReader {
  void begin_query(std::vector<std::string>) override {}
  Result<> read_row(const sqlite::Row&) override {
    ++rows;
    EXPECT_TRUE(test::eventually(sqlite::Budget::is_spent));
    return {};
  }
  void end_query() override {}

  int rows = 0;
};

TEST(Runner, ReadsNoFurtherRowAfterTheTimeLimit) {
  auto db = test::must(open_database());
  SlowReader reader;

  const auto ran = run(db, "VALUES (1), (2), (3)", std::chrono::milliseconds(100), reader);

  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().message(),
            "Die Regel brauchte länger als 0,1 Sekunden und wurde abgebrochen.");
  // Zero rows pass too, as the 100 ms may run out before the first row arrives.
  EXPECT_LE(reader.rows, 1);
}

}  // namespace
}  // namespace belvora::engine::rule::exec
