/*
 * Prepares a client's hotels, targets, hand prices and links in a seeded town's store, and runs
 * transfers over them against a given adapter. `TransferDesk` refers to the `Client`, which must
 * outlive it, and reads its `config` at each call of `transfers` or `transfer`.
 */
#include "support/pms/client.h"

#include "json/codec.h"
#include "store/queries/kv.h"
#include "store/queries/results.h"

namespace belvora::test {

namespace queries = store::queries;

Client::Client() {
  // `add_hotel` returns references into this vector, which stay valid until it grows past 16 and
  // moves its elements.
  constexpr std::size_t kMostHotels = 16;
  config.hotels.reserve(kMostHotels);
  config.pms.enabled = true;
}

config::HotelConfig& Client::add_hotel(const std::string& name, const std::string& username,
                                       const std::string& password) {
  return config.hotels.emplace_back(config::HotelConfig{
      .id = config::slug_of(name),
      .name = name,
      .pms = {.username = username,
              .password_sealed = password.empty() ? "" : sealer.seal(password).value()},
      .rooms = {config::RoomConfig::with_count(RoomClass::kSingle, 4),
                config::RoomConfig::with_count(RoomClass::kDouble, 12)}});
}

// Reads the current targets, swaps those of this hotel and room class, and writes the whole list
// back under a new run. Targets set earlier for other classes thus stay, and 0 nights clears this
// class.
void Client::set_targets(const config::HotelConfig& hotel, RoomClass room_class, int nights,
                         Cents price, const std::function<void(model::Recommendation&)>& adjust) {
  auto targets = town.call(queries::current_recommendations);
  std::erase_if(targets, [&](const model::Recommendation& old) {
    return old.property_key == hotel.key() && old.room_class == room_class;
  });
  for (int day = 0; day < nights; ++day) {
    targets.push_back({.property_key = hotel.key(),
                       .stay_date = night(day),
                       .room_class = room_class,
                       .target_price = price,
                       .computed_at = clock.now()});
    // Called last, so it may overrule any field, the price and date included.
    if (adjust) adjust(targets.back());
  }
  town.call(queries::write_recommendations, town.add_run(), targets);
}

void Client::set_hand_prices(const std::vector<model::ManualPrice>& prices) {
  town.call(queries::kv_set, queries::kManualPricesKey, json::to_text(prices));
}

void Client::set_links(const std::vector<pms::link::Link>& links) {
  town.call(queries::kv_set, queries::kPmsLinksKey, json::to_text(links));
}

TransferDesk::TransferDesk(Client& of, pms::Adapter& adapter, runtime::Duration hand_price_patience)
    : client(of),
      context{client.town.store(), client.clock, client.sealer, adapter,
              [this] {
                ++passes;
                return Result<>();
              }},
      transfers_(context, {runtime, signals, settings, [this] { ++status_recomputes; },
                           hand_price_patience}) {}

TransferDesk::~TransferDesk() {
  // `transfers_` would be destroyed before `runtime`, so the runtime is shut down while it still
  // exists.
  runtime.shutdown();
}

pms::Transfers& TransferDesk::transfers() {
  // Later changes to `client.config` take effect here at the next call.
  settings.replace(client.config);
  return transfers_;
}

Result<pms::Report> TransferDesk::transfer(std::optional<pms::TransferScope> scope) {
  return runtime.block_on(
      pms::transfer(context, client.config, std::move(scope), signals.stop.begin_work()));
}

}  // namespace belvora::test
