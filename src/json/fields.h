#pragma once

#include <string_view>
#include <tuple>

/// A record says once what its members are called. json/codec.h derives its readers (JSON and
/// TOML) and its writers from that:
///
///     struct Login {
///       std::string user;
///       std::optional<std::string> object;
///       std::string adapter = "gastrix";
///
///       static constexpr auto fields() {
///         return json::record("Login", json::required("user", &Login::user),
///                             json::field("object", &Login::object).omit_empty(),
///                             json::field("adapter", &Login::adapter));
///       }
///     };
namespace belvora::json {

/// An unsigned 64-bit number that errors call "usize".
using Usize = unsigned long long;

template <typename Record, typename Member>
struct Field {
  std::string_view key;
  Member Record::* member;
  bool is_required = false;
  bool (*is_omitted)(const Member&) = nullptr;

  /// Not written while `test` holds.
  [[nodiscard]] constexpr Field omit_if(bool (*test)(const Member&)) const {
    return {key, member, is_required, test};
  }
  /// Not written while it is none, false, or an empty text or list.
  [[nodiscard]] constexpr Field omit_empty() const {
    return omit_if([](const Member& value) {
      if constexpr (requires { value.empty(); }) {
        return value.empty();
      } else {
        return !value;
      }
    });
  }
};

/// A member that keeps the default record's value when the input lacks it.
template <typename Record, typename Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::* member) {
  return {key, member};
}

/// A member that the input must give.
template <typename Record, typename Member>
constexpr Field<Record, Member> required(std::string_view key, Member Record::* member) {
  return {key, member, true};
}

template <typename Getter>
struct Computed {
  std::string_view key;
  Getter get;
};

/// A key whose value `get` (a function of the record, or a member function) works out. A record
/// that has one can only be written.
template <typename Getter>
constexpr Computed<Getter> computed(std::string_view key, Getter get) {
  return {key, get};
}

template <typename... Fields>
struct RecordTable {
  std::string_view name;
  std::tuple<Fields...> fields;
  bool refuses_unknown = false;
  bool is_secret = false;

  /// An unknown key is an error rather than skipped.
  [[nodiscard]] constexpr RecordTable deny_unknown() const {
    return {name, fields, true, is_secret};
  }
  /// No error about this record quotes a text.
  [[nodiscard]] constexpr RecordTable secret() const {
    return {name, fields, refuses_unknown, true};
  }
};

/// `name` is what errors call the record. Missing members come from the record's
/// `static T read_defaults()` if it has one, else from `T{}`.
template <typename... Fields>
constexpr RecordTable<Fields...> record(std::string_view name, Fields... fields) {
  return {name, {fields...}};
}

template <typename T>
concept Record = requires { T::fields(); };

}  // namespace belvora::json
