#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/filter.h"
#include "model/hotel.h"
#include "model/market_row.h"
#include "model/town_area.h"
#include "store/store.h"
#include "support/manual_clock.h"
#include "support/paths.h"
#include "support/testing.h"

namespace belvora::test {

/// One house's offer on a night.
struct Offer {
  std::int64_t hotel_id = 0;
  Cents price;
  bool is_sold_out = false;
  bool taxes_included = true;
  RoomClass offer = RoomClass::kDouble;
};

/// What the ledger says of a night's read. By default it covers the whole town and is made now.
struct Coverage {
  model::Filter houses;
  bool complete = true;
  std::optional<Cents> frontier;
  std::optional<UtcTime> fetched_at;
};

/// An invented town, the same on every call: `houses` houses of mixed kinds and stars with the keys
/// "booking:1" and up, dearer at weekends, and now and then sold out.
struct TownSize {
  int houses = 30;
  int nights = 14;
  /// With the ids 101 and up and the numbers 1 and up.
  int areas = 4;
};

/// A store in a folder of its own, and the means to put a market of the default town into it. A
/// night has market figures once it has offers, a read that covers them and a finished run, and
/// `read_night` sees to all three. A failure ends the test.
class SeededTown {
 public:
  /// An empty store. `clock` dates what is seeded, and must outlive this.
  explicit SeededTown(const util::Clock& clock);
  /// With that town's market from today on.
  SeededTown(const util::Clock& clock, TownSize size);

  [[nodiscard]] store::Store& store() const { return *store_; }
  [[nodiscard]] const TempDir& folder() const { return folder_; }
  [[nodiscard]] const util::Clock& clock() const { return clock_; }

  /// What `query(connection, arguments...)` gives on the writer: `town.call(queries::list_hotels)`.
  auto call(auto&& query, const auto&... arguments) const {
    return must(query(*store_->lock_writer(), arguments...));
  }
  /// Runs statements without parameters.
  void execute(std::string_view sql) const;
  /// The first column of every row as text, for a look at any table.
  [[nodiscard]] std::vector<std::string> texts(std::string_view sql) const;

  void set_areas(const std::vector<model::TownArea>& areas);
  /// Gives its id. An empty key becomes "booking:" and the id, and an empty name "Haus " and the
  /// id.
  std::int64_t add_hotel(model::Hotel hotel);

  /// Records another run that ended ok, to which later reads belong, and gives its id.
  std::int64_t add_run();
  /// The run to which reads belong; the first call adds one.
  std::int64_t snapshot_id();

  /// Stores a read for two guests in place of the night's earlier offers.
  void read_night(Date night, const std::vector<Offer>& offers, const Coverage& coverage = {});

 private:
  const util::Clock& clock_;
  TempDir folder_;
  std::unique_ptr<store::Store> store_;
  std::optional<std::int64_t> snapshot_id_;
};

}  // namespace belvora::test
