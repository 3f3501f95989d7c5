#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/rooms.h"
#include "json/fields.h"

namespace belvora::config {

struct Strategy {
  /// The house's rule: one query behind its comment header. Blank means no rule.
  std::string sql;

  bool operator==(const Strategy&) const = default;
  static constexpr auto fields() {
    return json::record("Strategy", json::field("sql", &Strategy::sql));
  }
};

/// How a house reaches its hotel system. User name and password never leave this computer.
struct PmsLogin {
  std::string adapter = "gastrix";
  std::string username;
  /// In hexadecimal, as `secret` seals it.
  std::string password_sealed;
  /// The account's object that is this house; none lets the linking find it by name.
  std::optional<std::string> object;

  /// Whether it has both a user name and a password.
  [[nodiscard]] bool is_complete() const;

  bool operator==(const PmsLogin&) const = default;
  static constexpr auto fields() {
    using L = PmsLogin;
    return json::record("PmsLogin", json::field("adapter", &L::adapter),
                        json::field("username", &L::username),
                        json::field("password_sealed", &L::password_sealed),
                        json::field("object", &L::object))
        .secret();
  }
};

/// One house of the client.
struct HotelConfig {
  /// Once settled, this is `key()` and no other house has it.
  std::string id;
  std::string name = "Neues Hotel";
  /// Only active houses are priced and sent to their hotel system.
  bool active = true;
  /// The `id` of the house's area of the town, not the number that rules call it by.
  std::optional<std::uint32_t> area;
  std::optional<double> stars = 3.0;
  /// The house's own number on the booking platform.
  std::optional<std::string> booking_id;
  /// Whether the rooms' floors and ceilings bind.
  bool band_enforced = false;
  PmsLogin pms;
  Strategy strategy;
  std::vector<RoomConfig> rooms = {RoomConfig::with_count(RoomClass::kSingle, 12),
                                   RoomConfig::with_count(RoomClass::kDouble, 28),
                                   RoomConfig::with_count(RoomClass::kTriple, 6)};
  std::vector<UnitConfig> units;

  /// What names the house in the store, the API and the logins: its id, else its booking key,
  /// else a slug of its name. Never empty.
  [[nodiscard]] std::string key() const;
  /// The key of the house's own entry in the market.
  [[nodiscard]] std::optional<std::string> booking_key() const;

  [[nodiscard]] bool offers_class(RoomClass room_class) const;
  /// The house's room of the priced class of `room_class`, else that class's default room.
  [[nodiscard]] RoomConfig room_or_default(RoomClass room_class) const;
  [[nodiscard]] std::int64_t rooms_of(RoomClass room_class) const;
  [[nodiscard]] Cents floor_of(RoomClass room_class) const;
  [[nodiscard]] Cents ceiling_of(RoomClass room_class) const;

  bool operator==(const HotelConfig&) const = default;
  static constexpr auto fields() {
    using H = HotelConfig;
    return json::record("HotelConfig", json::field("id", &H::id), json::field("name", &H::name),
                        json::field("active", &H::active), json::field("area", &H::area),
                        json::field("stars", &H::stars), json::field("booking_id", &H::booking_id),
                        json::field("band_enforced", &H::band_enforced),
                        json::field("pms", &H::pms), json::field("strategy", &H::strategy),
                        json::field("rooms", &H::rooms), json::field("units", &H::units));
  }
};

/// The runs of ASCII letters and digits in `text`, lower-cased and joined by "-".
std::string slug_of(std::string_view text);

}  // namespace belvora::config
