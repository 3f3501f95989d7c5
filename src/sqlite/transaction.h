#pragma once

#include <type_traits>

#include "sqlite/connection.h"
#include "util/result.h"
#include "util/scope_exit.h"

namespace belvora::sqlite {

/// Runs `body`, which takes no argument or the connection and returns a `Result`, in a transaction
/// and gives its result. An error, an exception and a failed commit all roll back. Inside a
/// transaction that is already open, `body` simply joins it.
template <typename Body>
auto with_tx(Connection& db, Body&& body) {
  const auto call = [&] {
    if constexpr (std::is_invocable_v<Body&, Connection&>) {
      return body(db);
    } else {
      return body();
    }
  };
  return [&]() -> decltype(call()) {
    if (db.in_transaction()) return call();
    BV_TRY(db.execute_batch("BEGIN DEFERRED"), "beginning transaction");
    const util::ScopeExit undo([&] {
      if (db.in_transaction()) static_cast<void>(db.execute_batch("ROLLBACK"));
    });
    auto result = call();
    if (result) BV_TRY(db.execute_batch("COMMIT"), "committing transaction");
    return result;
  }();
}

}  // namespace belvora::sqlite
