#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/rule/exec/runner.h"
#include "engine/rule/result.h"

namespace belvora::engine::rule::price {

/// Reads a rule's queries into a `RuleResult`. Each is checked and leaves its messages, and the
/// last one is the answer.
class Answer final : public exec::AnswerReader {
 public:
  explicit Answer(RuleResult& result) : result_(result) {}

  void begin_query(std::vector<std::string> columns) override;
  Result<> read_row(const sqlite::Row& row) override;
  void end_query() override;

 private:
  struct Query {
    std::vector<std::string> columns;
    std::optional<int> date;
    std::optional<int> room;
    std::optional<int> price;
    std::optional<int> why;
    std::vector<AnswerRow> answer;
    std::uint64_t rows = 0;
    std::uint64_t without_date = 0;
    std::uint64_t without_room = 0;
    std::uint64_t without_price = 0;

    [[nodiscard]] bool has_its_columns() const { return date && room && price; }
  };

  RuleResult& result_;
  Query query_;
};

/// As German messages write it: "20.000".
std::string count_text(std::uint64_t count);

}  // namespace belvora::engine::rule::price
