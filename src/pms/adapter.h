#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/config.h"
#include "json/fields.h"
#include "pms/category.h"
#include "runtime/task.h"
#include "util/cents.h"
#include "util/date.h"
#include "util/result.h"

/// All that the transfer knows of a hotel system.
namespace belvora::pms {

struct AdapterInfo {
  /// As a login names it.
  std::string id;
  std::string name;
  std::string website;
  bool available = true;
  /// Help shown beside the login fields.
  std::string note;

  static constexpr auto fields() {
    using Self = AdapterInfo;
    return json::record("AdapterInfo", json::field("id", &Self::id),
                        json::field("name", &Self::name), json::field("website", &Self::website),
                        json::field("available", &Self::available),
                        json::field("note", &Self::note));
  }
};

/// The category and occupancy that a unit's price is written for.
struct UnitRate {
  std::string category;
  std::uint8_t guests = 0;

  bool operator==(const UnitRate&) const = default;
};

struct NightPrice {
  Date night;
  /// None for the price of a room class.
  std::optional<UnitRate> unit;
  Cents price;
  RoomClass room_class = RoomClass::kDouble;

  bool operator==(const NightPrice&) const = default;
};

struct NightStock {
  Date night;
  std::int64_t free = 0;
  RoomClass room_class = RoomClass::kDouble;
};

/// What the hotel system holds for one house. Categories are in the form of `category_key`.
struct Grid {
  Date from;
  /// The last night that was read, which may lie after the one asked for.
  Date last;
  /// One price above 0 per night and room class.
  std::vector<NightPrice> cells;
  /// One entry per night and category that has a room class.
  std::vector<NightStock> stock;
  /// For the user: why prices cannot be written.
  std::optional<std::string> read_only;
  /// Free rooms by category and night.
  std::map<std::pair<std::string, Date>, std::int64_t> free;
  /// Prices above 0 by category, night and occupancy.
  std::map<std::tuple<std::string, Date, std::int64_t>, Cents> prices;
  bool editable = false;
};

struct WriteOutcome {
  /// The hotel system showed each of these after saving.
  std::vector<NightPrice> written;
  /// Each with the reason for the user.
  std::vector<std::pair<NightPrice, std::string>> failed;
  /// What the hotel system has no rate for.
  std::vector<RoomClass> missing_classes;
  std::vector<std::string> missing_categories;
  /// `Grid::cells` after writing.
  std::vector<NightPrice> cells;
  std::uint64_t unchanged = 0;
  /// Further occupancies that were given the same price.
  std::uint64_t derived = 0;
};

struct CloseOutcome {
  std::vector<std::string> notes;
  /// The booking horizon, when this call changed it.
  std::optional<std::uint32_t> bookable_days;
  std::uint64_t closed = 0;
  std::uint64_t opened = 0;
  std::uint64_t failed = 0;
};

/// One signed-in account, used by one task at a time. Its owner closes it, also after a failure.
class Session {
 public:
  virtual ~Session() = default;

  virtual Task<Result<std::vector<PmsObject>>> read_structure() = 0;

  /// Both ends included. The session remembers what it read, for every scope, until the next
  /// successful read; writing and closing fail without it.
  virtual Task<Result<Grid>> read_grid(Date from, Date to, Scope scope) = 0;

  /// Writes the prices that differ and reads them back. A price that does not land is no error
  /// but an entry of `failed`.
  virtual Task<Result<WriteOutcome>> write_prices(std::vector<NightPrice> items,
                                                  bool same_price_all_occupancies, Scope scope) = 0;

  /// Makes the account bookable `horizon_days` ahead (once per session), opens the nights up to
  /// `last_night` that have a price and closes all others that were read. A dry run only counts.
  virtual Task<Result<CloseOutcome>> close_nights(Date last_night, std::uint16_t horizon_days,
                                                  Scope scope, bool dry_run) = 0;

  /// The last call. Never fails.
  virtual Task<> close() = 0;
};

struct Credentials {
  std::string username;
  std::string password;
};

/// One kind of hotel system. Any task may use it.
class Adapter {
 public:
  virtual ~Adapter() = default;

  [[nodiscard]] virtual AdapterInfo describe() const = 0;

  /// Signs in. Sessions of different accounts may be open side by side, but only one per account.
  virtual Task<Result<std::unique_ptr<Session>>> connect(const config::Config& config,
                                                         Credentials credentials) = 0;

  /// What the page at `path` consists of, as JSON text; an empty path is the page after signing
  /// in. It changes nothing and disturbs no session.
  virtual Task<Result<std::string>> probe(const config::Config& config, Credentials credentials,
                                          std::string path) = 0;
};

}  // namespace belvora::pms
