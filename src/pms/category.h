#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/room_class.h"

/// A hotel system sells rooms in categories, each with a short code such as "DZ".
namespace belvora::pms {

/// The form in which category codes are compared: trimmed and in upper case.
std::string category_key(std::string_view code);

/// One house of a hotel-system account. The maps are keyed by category code.
struct PmsObject {
  std::string id;
  std::string name;
  std::map<std::string, std::uint32_t> rooms;
  std::map<std::string, std::string> names;
  /// Only the categories that sell single, double or triple rooms.
  std::map<std::string, RoomClass> classes;
};

/// The categories of an account that are one hotel's own. Nothing outside it is read or written.
class Scope {
 public:
  static Scope whole_account() { return {}; }

  explicit Scope(const std::vector<std::string>& codes);

  [[nodiscard]] bool contains(std::string_view code) const;

  bool operator==(const Scope&) const = default;

 private:
  Scope() = default;

  std::optional<std::set<std::string>> keys_;
};

}  // namespace belvora::pms
