#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/launcher.h"
#include "collect/context.h"
#include "config/computer.h"
#include "engine/engine.h"
#include "holidays/calendar.h"
#include "moved/data_dir.h"
#include "pms/transfers.h"
#include "secret/sealer.h"
#include "server/server.h"
#include "shared/service.h"
#include "signals/ui_command.h"
#include "support/pms/plain_system.h"
#include "support/server/connection.h"
#include "support/town/seeded_town.h"
#include "update/updater.h"

namespace belvora::test {

inline constexpr auto kFollowTheMedian = "SELECT date, room, median AS price FROM night";

struct ServerOptions {
  /// The market that the store holds at the start.
  std::optional<TownSize> market;
  /// Runs before the settings are loaded from the store and its folder, which is the data folder.
  std::function<void(SeededTown&)> prepare;
  /// The maker's platform; none means that it is never asked.
  std::vector<std::string> platform_urls;
  update::Installation installation;
  /// By default nothing listens there.
  std::string booking_url = "http://127.0.0.1:1";
  std::string holidays_url = "http://127.0.0.1:1";
  std::chrono::milliseconds collect_now_patience = std::chrono::minutes(5);
};

/// The whole local API on a real store and socket, with a client. A failure ends the test.
///
///     TestServer api({.market = TownSize{}});
///     api.change_settings([](config::Config& it) { it.hotels = {...}; });
///     EXPECT_EQ(api.get("/api/status").json()["stale"], true);
///     EXPECT_EQ(api.post("/api/prefs", "{}").refusal(), "400 theme is light or dark");
struct TestServer {
  explicit TestServer(const ServerOptions& options = {});
  ~TestServer();

  /// Each with the token, on a connection of its own.
  [[nodiscard]] Reply get(std::string_view target) const { return ask("GET", target); }
  Reply post(std::string_view target, std::string_view body = "") const {
    return ask("POST", target, body);
  }
  Reply ask(std::string_view method, std::string_view target, std::string_view body = "") const;
  /// Sends the request and leaves its answer to the caller.
  [[nodiscard]] Connection begin(std::string_view method, std::string_view target,
                                 std::string_view body = "") const;

  /// As the settings page saves them.
  void change_settings(const std::function<void(config::Config&)>& change) const;
  /// Adds an active house of 12 double rooms with that rule, and waits until it is priced.
  void add_hotel(const std::string& id, const std::string& rule = kFollowTheMedian);

  [[nodiscard]] store::Store& store() const { return seeded.store(); }

  ManualClock clock;
  SeededTown seeded;
  moved::DataDir data_dir;
  config::Computer computer{"this-machine", "Rezeption"};
  secret::Sealer sealer;
  config::SettingsInEffect settings;
  market::Town town;
  signals::Signals signals;
  signals::UiCommands ui_commands;
  cloud::Platform platform;
  std::unique_ptr<shared::SettingsService> shared;
  engine::Engine engine{store(), clock, town};
  holidays::Calendar calendar;
  browser::Launcher launcher;
  runtime::Runtime runtime{4, "bv-async"};
  PlainSystem hotel_system;
  pms::Transfers transfers;
  collect::Context collect;
  update::Updater updater;
  server::ServerState state;
  server::Endpoint endpoint;

 private:
  std::unique_ptr<shared::SettingsService> load_settings(const ServerOptions& options);
  void recompute_status();
};

}  // namespace belvora::test
