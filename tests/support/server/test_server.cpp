/*
 * Runs the local API inside the test process on a seeded store and talks to it over loopback. The
 * constructor wires the parts together, works out the first status and starts the server, whose
 * port and token `begin` then uses for its requests. `ask` is `begin` followed by reading one
 * answer. Changes of settings go round the socket: they are saved directly through `shared`, and
 * `add_hotel` then reprices.
 */
#include "support/server/test_server.h"

#include "config/settle.h"
#include "server/reprice.h"
#include "shared/edits.h"
#include "status/status.h"
#include "support/browser/browsers.h"

namespace belvora::test {

using namespace std::chrono_literals;

// Members are built in the order of their declaration in the header, whatever the order here.
// `shared` therefore finds the store, `settings`, `town`, `signals` and `platform` ready, and
// `collect` and `state` can refer to the parts declared before them.
TestServer::TestServer(const ServerOptions& options)
    : seeded(options.market ? SeededTown(clock, *options.market) : SeededTown(clock)),
      data_dir(moved::DataDir::at(seeded.folder().path())),
      sealer(data_dir.root / "seal.key", {"label", "former label"}),
      platform(options.platform_urls,
               options.platform_urls.empty() ? std::nullopt : std::optional<std::string>("client")),
      shared(load_settings(options)),
      calendar{store(), clock, options.holidays_url, options.holidays_url},
      launcher(must(browser::Launcher::start(data_dir.root, quick_start()))),
      transfers({store(), clock, sealer, hotel_system,
                 [this] { return engine.reprice_latest(settings); }},
                {runtime, signals, settings, [this] { recompute_status(); }}),
      collect{
          .clock = clock,
          .computer = computer,
          .store = store(),
          .settings = settings,
          .shared = *shared,
          .town = town,
          .signals = signals,
          .platform = platform,
          .launcher = launcher,
          .engine = engine,
          .transfers = transfers,
          .booking_url = options.booking_url,
          .calendar_task = [this](const config::Config& config) { calendar.calendar_task(config); },
          .timings = {.shortest_pause = 0s, .longest_pause = 0s}},
      updater({runtime, signals, clock, options.platform_urls, [] {}, [] {}}, options.installation,
              {.first_check = 1h, .after_failures = {1h, 1h, 1h, 1h, 1h, 1h}, .rest = 1h}),
      state{.runtime = runtime,
            .clock = clock,
            .data_dir = data_dir,
            .computer = computer,
            .sealer = sealer,
            .store = store(),
            .settings = settings,
            .shared = *shared,
            .town = town,
            .signals = signals,
            .ui_commands = ui_commands,
            .engine = engine,
            .calendar = calendar,
            .collect = collect,
            .transfers = transfers,
            .updater = updater,
            .collect_now_patience = options.collect_now_patience} {
  recompute_status();
  endpoint = must(runtime.block_on(server::start(state)));
}

TestServer::~TestServer() {
  // The tasks must end while the members still live: `runtime` is declared before `transfers`,
  // `collect`, `updater` and `state`, so on its own it would be destroyed after them.
  runtime.shutdown();
}

std::unique_ptr<shared::SettingsService> TestServer::load_settings(const ServerOptions& options) {
  // Members declared after `shared`, such as `engine`, do not exist yet at this point, so
  // `prepare` gets just the seeded town.
  if (options.prepare) options.prepare(seeded);
  return shared::load_state({store(), settings, town, signals, platform, clock, computer.name},
                            data_dir.config);
}

void TestServer::recompute_status() {
  status::recompute(signals, store(), *settings.snapshot(), clock);
}

Reply TestServer::ask(std::string_view method, std::string_view target,
                      std::string_view body) const {
  // An answer to HEAD may state a length without sending a body, so the reader has to be told.
  return begin(method, target, body).receive(method == "HEAD");
}

Connection TestServer::begin(std::string_view method, std::string_view target,
                             std::string_view body) const {
  Connection connection(endpoint.port);
  connection.send(
      request_text(method, target, fmt::format("x-bv-token: {}\r\n", endpoint.token), body));
  return connection;
}

void TestServer::change_settings(const std::function<void(config::Config&)>& change) const {
  // The change works on a copy, so the settings in effect stay untouched if `change` throws.
  config::Config changed = *settings.snapshot();
  change(changed);
  config::settle_config(changed);
  if (const auto saved = shared::save_config(*shared, changed, std::nullopt); !saved) {
    throw std::runtime_error(saved.error().text);
  }
}

void TestServer::add_hotel(const std::string& id, const std::string& rule) {
  change_settings([&](config::Config& it) {
    it.hotels.push_back({.id = id,
                         .name = "Hotel " + id,
                         .strategy = {rule},
                         .rooms = {{.room_class = RoomClass::kDouble, .count = 12}}});
  });
  // Has to follow the save, so that the new house and its rule are there to be priced.
  server::reprice(state, "test");
}

}  // namespace belvora::test
