/*
 * Gathers the rule language's functions from four groups into one list and registers them on an
 * SQLite connection. The optional mathematical built-ins are covered first, then each listed
 * function goes in as a scalar or an aggregate, and the usable-price check comes last. The first
 * step that fails ends the registration with its error.
 */
#include "engine/rule/functions/registry.h"

#include "engine/rule/exec/rule_text.h"
#include "engine/rule/functions/scalar.h"

namespace belvora::engine::rule::functions {
namespace {

/// SQLite cannot forget a built-in function, so each is covered by one that fails as if it had.
Result<> hide_optional_functions(sqlite::Connection& db) {
  for (const char* name : {"acos",    "acosh", "asin",    "asinh",   "atan", "atan2", "atanh",
                           "ceiling", "cos",   "cosh",    "degrees", "log",  "log2",  "mod",
                           "pi",      "pow",   "radians", "sin",     "sinh", "tan",   "tanh"}) {
    BV_TRY(create_function(db, name, sqlite::kAnyArguments, [name](const sqlite::Call& call) {
      call.fail(Error(fmt::format("no such function: {}", name)));
    }));
  }
  return {};
}

/// An integer stays an integer.
void keep_usable_price(const sqlite::Call& call) {
  // An unreadable number is an empty optional, which is not greater than 0, so no answer is given
  // for it.
  const auto number = Argument<double>::read(call.argument(0));
  if (number > 0 && number < 1e300) call.answer(call.argument(0));
}

}  // namespace

std::span<const Function> all() {
  // Built once and kept for the life of the program, so the span and the references that callbacks
  // hold into it stay valid.
  static const std::vector<Function> kAll = [] {
    std::vector<Function> functions;
    for (const auto& group :
         {money_functions(), date_functions(), market_functions(), math_functions()}) {
      functions.insert(functions.end(), group.begin(), group.end());
    }
    return functions;
  }();
  return kAll;
}

Result<> register_all(sqlite::Connection& db, const Lookups& lookups) {
  BV_TRY(hide_optional_functions(db));
  for (const Function& function : all()) {
    // The function is captured by reference into the static list, but the lookups by value, so the
    // callback shares ownership of market and calendar.
    const auto call = [&function, lookups](const sqlite::Call& with) {
      function.scalar(lookups, with);
    };
    BV_TRY(function.scalar
               ? create_function(db, function.name, function.arguments, call)
               : create_aggregate(db, function.name, function.arguments, function.aggregate));
  }
  return create_function(db, exec::kUsablePrice, 1, keep_usable_price);
}

}  // namespace belvora::engine::rule::functions
