/*
 * Builds one computer of a client out of its store, settings, browser launcher, engine and
 * transfers, and starts collections on it. `set_up_hotel` goes through `change_settings`, which
 * saves by way of the shared settings. A collection then runs through `context`, either while the
 * caller waits in `run` or as a task that `begin` spawns and `finish` joins.
 */
#include "support/collect/collecting_computer.h"

#include "config/settle.h"
#include "shared/edits.h"
#include "support/browser/browsers.h"
#include "support/testing.h"

namespace belvora::test {

using namespace std::chrono_literals;

// Members are built in the order the header declares them, not in the order of this list. So
// `engine` and `runtime`, which the header initialises, exist before `transfers` and `context`
// take them.
CollectingComputer::CollectingComputer(const std::filesystem::path& folder, const StandIn& booking,
                                       const std::vector<std::string>& platform_urls,
                                       const std::string& name)
    : computer{"machine of " + name, name},
      sealer(folder / "seal.key", {"label", "former label"}),
      store(must(store::Store::open(folder / "belvora.db"))),
      platform(platform_urls,
               platform_urls.empty() ? std::nullopt : std::optional<std::string>("client")),
      shared(shared::load_state(
          {*store, settings, town, signals, platform, clock, name, {.confirmation = 60s}},
          folder / "config.toml")),
      launcher(must(browser::Launcher::start(folder, quick_start()))),
      transfers(
          {*store, clock, sealer, hotel_system, [this] { return engine.reprice_latest(settings); }},
          {runtime, signals, settings, [] {}}),
      context{.clock = clock,
              .computer = computer,
              .store = *store,
              .settings = settings,
              .shared = *shared,
              .town = town,
              .signals = signals,
              .platform = platform,
              .launcher = launcher,
              .engine = engine,
              .transfers = transfers,
              .booking_url = booking.url(),
              .calendar_task = [](const config::Config&) {},
              .timings = {.shortest_pause = 0s, .longest_pause = 0s, .answer = 120s}} {}

// Runs before any member is destroyed, so a task from `begin` still finds `context` and `report_`.
// Left to the members' own destructors, both would go before `runtime`.
CollectingComputer::~CollectingComputer() {
  runtime.shutdown();
}

void CollectingComputer::set_up_hotel(std::uint16_t nights) const {
  change_settings([&](config::Config& config) {
    config::HotelConfig hotel;
    hotel.name = "Hotel Lindenhof";
    hotel.booking_id = "7001";
    hotel.stars = 4;
    hotel.rooms = {{.count = 12, .floor = 20_eur, .ceiling = 900_eur}};
    hotel.strategy.sql = "SELECT date, room, median AS price FROM night";
    config.hotels = {hotel};
    // Horizon and near days are equal, so with 3 nights all 3 are near and none is far.
    config.market.horizon_days = nights;
    config.collection.near_days = nights;
  });
}

void CollectingComputer::change_settings(const std::function<void(config::Config&)>& change) const {
  // The change is made on a copy, so nothing is saved if `change` throws.
  config::Config changed = *settings.snapshot();
  change(changed);
  config::settle_config(changed);
  const auto saved = shared::save_config(*shared, changed, std::nullopt);
  if (!saved) throw std::runtime_error(saved.error().text);
}

model::CollectionReport CollectingComputer::run(collect::Request request) {
  return runtime.block_on(collect::run(context, std::move(request))).value();
}

void CollectingComputer::begin() {
  running_ = runtime.spawn("collection",
                           [this]() -> Task<> { report_ = co_await collect::run(context, {}); });
}

model::CollectionReport CollectingComputer::finish() {
  // The task writes `report_`, so it may be read only after the join.
  runtime.block_on(running_.join());
  return report_.value();
}

std::vector<std::string> CollectingComputer::texts(std::string_view sql) const {
  // `sql` becomes a subquery whose one column is named `it`, so it must select a single column and
  // have no closing semicolon.
  const auto query =
      fmt::format("WITH answer(it) AS ({}) SELECT CAST(it AS TEXT) FROM answer", sql);
  return must(
      store->with_reader([&](sqlite::Connection& db) { return db.all<std::string>(query); }));
}

}  // namespace belvora::test
