#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/statement.h"

namespace belvora::sqlite {

/// The idle statements of one connection. A statement in use is not in it, so the same text can
/// run twice at once.
class StatementCache {
 public:
  static constexpr std::size_t kCapacity = 96;

  std::optional<Statement> take(std::string_view sql) {
    const auto found = std::ranges::find(idle_, sql, &Entry::sql);
    if (found == idle_.end()) return std::nullopt;
    Statement statement(std::move(found->handle), *this, std::move(found->sql));
    idle_.erase(found);
    return statement;
  }

  /// When full, gives up the statement that has been idle longest.
  void put(std::string sql, StatementHandle handle) {
    if (idle_.size() == kCapacity) idle_.erase(idle_.begin());
    idle_.push_back({std::move(sql), std::move(handle)});
  }

 private:
  struct Entry {
    std::string sql;
    StatementHandle handle;
  };

  std::vector<Entry> idle_;
};

}  // namespace belvora::sqlite
