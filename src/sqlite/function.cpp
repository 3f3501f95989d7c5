/*
 * Connects C++ callables to SQLite's C callbacks. The two create functions hand SQLite a heap copy
 * of the callable as user data, which comes back on each call and is deleted through release. The
 * callbacks run it inside dispatch, which applies the budget and turns exceptions into SQL errors.
 * An aggregate's state hangs on a pointer slot that SQLite keeps for each group, filled at the
 * first step and taken over by finish_group.
 */
#include "sqlite/function.h"

#include <exception>
#include <string>

#include <sqlite3.h>

#include "sqlite/budget.h"

namespace belvora::sqlite {
namespace {

using Body = std::function<void(const Call&)>;
using NewGroup = std::function<std::unique_ptr<Aggregate>()>;

// SQLite may evaluate a deterministic function once for constant arguments, so a body has to give
// the same answer for the same arguments.
constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;

// An exception must not unwind through SQLite's C frames, hence the catch. One that is not a
// std::exception meets noexcept and ends the program.
void dispatch(sqlite3_context* context, int count, sqlite3_value** values, auto run) noexcept {
  if (Budget::is_spent()) return sqlite3_result_error_code(context, SQLITE_INTERRUPT);
  try {
    run(Call(context, {values, static_cast<std::size_t>(count)}));
    // A body may have given up half way, and then its answer must not count.
    if (Budget::is_spent()) sqlite3_result_error_code(context, SQLITE_INTERRUPT);
  } catch (const std::exception& error) {
    sqlite3_result_error(context, error.what(), -1);
  }
}

template <typename T>
const T& user_data(sqlite3_context* context) {
  return *static_cast<const T*>(sqlite3_user_data(context));
}

template <typename T>
void release(void* data) {
  delete static_cast<T*>(data);
}

void call_scalar(sqlite3_context* context, int count, sqlite3_value** values) {
  dispatch(context, count, values, std::cref(user_data<Body>(context)));
}

void step_group(sqlite3_context* context, int count, sqlite3_value** values) {
  dispatch(context, count, values, [&](const Call& row) {
    // SQLite zeroes this memory on a group's first call, so a null pointer in it means that no
    // state exists yet. If the factory throws, it stays null and finish_group has nothing to
    // delete.
    auto** group = static_cast<Aggregate**>(sqlite3_aggregate_context(context, sizeof(Aggregate*)));
    if (!group) return sqlite3_result_error_nomem(context);
    if (!*group) *group = user_data<NewGroup>(context)().release();
    (*group)->step(row);
  });
}

/// SQLite also calls this for a group that a failed statement leaves behind.
void finish_group(sqlite3_context* context) {
  // Size 0 asks for the slot without allocating one, so a group that had no step gives null here.
  auto** slot = static_cast<Aggregate**>(sqlite3_aggregate_context(context, 0));
  // SQLite frees the slot but not the state it points to. The unique_ptr deletes that even when
  // dispatch refuses to run finish.
  const std::unique_ptr<Aggregate> group(slot ? *slot : nullptr);
  if (group) dispatch(context, 0, nullptr, [&](const Call& call) { group->finish(call); });
}

Result<> checked(Connection& db, int code) {
  if (code != SQLITE_OK) return fail(last_error(db.raw()));
  return {};
}

}  // namespace

Cell Call::argument(std::size_t index) const {
  if (index >= size()) return nullptr;
  sqlite3_value* value = arguments_[index];
  // The pointer is fetched first, as the argument, because sqlite3_value_text may convert the
  // value and change its byte count. An empty blob arrives as null and becomes an empty view.
  const auto view = [&](const void* start) {
    const auto length = static_cast<std::size_t>(sqlite3_value_bytes(value));
    return start ? std::string_view(static_cast<const char*>(start), length) : "";
  };
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_value_int64(value)};
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_TEXT: return view(sqlite3_value_text(value));
    case SQLITE_BLOB: return Blob{view(sqlite3_value_blob(value))};
    default: return nullptr;
  }
}

void Call::answer(const Cell& value) const {
  // SQLite takes a null pointer for NULL, which an empty view may hold.
  const auto start_of = [](std::string_view bytes) { return bytes.empty() ? "" : bytes.data(); };
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    sqlite3_result_int64(context_, *whole);
  } else if (const auto* real = std::get_if<double>(&value)) {
    sqlite3_result_double(context_, *real);
  } else if (const auto* text = std::get_if<std::string_view>(&value)) {
    sqlite3_result_text64(context_, start_of(*text), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (const auto* blob = std::get_if<Blob>(&value)) {
    sqlite3_result_blob64(context_, start_of(blob->bytes), blob->bytes.size(), SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(context_);
  }
}

void Call::fail(const Error& error) const {
  // The message goes first: sqlite3_result_error sets the code to SQLITE_ERROR, which would
  // overwrite a code given before it.
  sqlite3_result_error(context_, error.cause().c_str(), -1);
  if (error.code() != 0) sqlite3_result_error_code(context_, error.code());
}

Result<> create_function(Connection& db, std::string_view name, int arguments, Body body) {
  // SQLite calls the destructor even when registration fails, so the new Body does not leak. The
  // std::string adds the terminating zero that a string_view may lack.
  return checked(db, sqlite3_create_function_v2(db.raw(), std::string(name).c_str(), arguments,
                                                kFlags, new Body(std::move(body)), call_scalar,
                                                nullptr, nullptr, release<Body>));
}

Result<> create_aggregate(Connection& db, std::string_view name, int arguments,
                          NewGroup new_group) {
  return checked(db, sqlite3_create_function_v2(db.raw(), std::string(name).c_str(), arguments,
                                                kFlags, new NewGroup(std::move(new_group)), nullptr,
                                                step_group, finish_group, release<NewGroup>));
}

}  // namespace belvora::sqlite
