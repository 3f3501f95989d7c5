#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "model/recommendation.h"
#include "model/shared_parts.h"
#include "pms/transfers.h"
#include "secret/sealer.h"
#include "support/town/seeded_town.h"

namespace belvora::test {

/// A client's hotels with their target prices, and all that a transfer needs but the hotel system.
struct Client {
  Client();

  /// Adds an active hotel of 4 single and 12 double rooms to `config`. The reference lasts.
  config::HotelConfig& add_hotel(const std::string& name, const std::string& username = "",
                                 const std::string& password = "");

  /// Stores `price` as the target of the first `nights` nights, after `adjust` has seen each.
  void set_targets(const config::HotelConfig& hotel, RoomClass room_class, int nights, Cents price,
                   const std::function<void(model::Recommendation&)>& adjust = {});
  void set_hand_prices(const std::vector<model::ManualPrice>& prices);
  void set_links(const std::vector<pms::link::Link>& links);

  [[nodiscard]] Date night(int days_from_today) const { return clock.today() + days_from_today; }

  ManualClock clock;
  SeededTown town{clock};
  secret::Sealer sealer{town.folder() / "key", {.current = "test"}};
  config::Config config;
};

/// The transfers of a client through one adapter. Pricing passes are only counted.
struct TransferDesk {
  TransferDesk(Client& of, pms::Adapter& adapter,
               runtime::Duration hand_price_patience = std::chrono::minutes(5));
  ~TransferDesk();

  /// Puts the client's `config` into effect.
  pms::Transfers& transfers();
  /// Runs one transfer with the client's `config` to its end.
  Result<pms::Report> transfer(std::optional<pms::TransferScope> scope = {});

  Client& client;
  signals::Signals signals;
  config::SettingsInEffect settings;
  std::atomic<int> passes = 0;
  std::atomic<int> status_recomputes = 0;
  pms::Context context;
  runtime::Runtime runtime;

 private:
  pms::Transfers transfers_;
};

}  // namespace belvora::test
