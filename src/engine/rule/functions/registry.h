#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "sqlite/function.h"
#include "util/result.h"

namespace belvora::engine::rule {
namespace scopes {
class MarketSide;
}
namespace situation {
class Calendar;
}
}  // namespace belvora::engine::rule

/// The rule language's own SQL functions. None raises an error: an argument that is missing, of the
/// wrong type or unreadable gives NULL. A text is never a number, and a number is never a date.
namespace belvora::engine::rule::functions {

/// What the functions know of their situation.
struct Lookups {
  std::shared_ptr<scopes::MarketSide> market;
  std::shared_ptr<const situation::Calendar> calendar;
};

/// One registration. A function with an optional argument has two.
struct Function {
  std::string_view name;
  /// Or `sqlite::kAnyArguments`.
  int arguments = 0;
  /// It has exactly one of these two.
  std::function<void(const Lookups&, const sqlite::Call&)> scalar;
  std::function<std::unique_ptr<sqlite::Aggregate>()> aggregate;
};

/// Every function that a rule can call beside SQLite's own.
std::span<const Function> all();

/// Also takes away SQLite's optional mathematical functions, so that a rule means the same with
/// every build of SQLite.
Result<> register_all(sqlite::Connection& db, const Lookups& lookups);

}  // namespace belvora::engine::rule::functions
