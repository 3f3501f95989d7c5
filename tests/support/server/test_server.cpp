#include "support/server/test_server.h"

#include "config/settle.h"
#include "shared/edits.h"
#include "status/status.h"

namespace belvora::test {

TestServer::TestServer(const ServerOptions& options)
    : seeded(options.market ? SeededTown(clock, *options.market) : SeededTown(clock)),
      data_dir(moved::DataDir::at(seeded.folder().path())),
      sealer(data_dir.root / "seal.key", {"label", "former label"}),
      platform(options.platform_urls,
               options.platform_urls.empty() ? std::nullopt : std::optional<std::string>("client")),
      shared(load_settings(options)),
      transfers(
          {store(), clock, sealer, hotel_system, [](const config::Config&) { return Result<>(); }},
          {runtime, signals, settings, [this] { recompute_status(); }}),
      updater({runtime, signals, clock, options.platform_urls, [] {}, [] {}}, options.installation),
      state{runtime, clock, data_dir, computer,    sealer,    store(), settings,
            *shared, town,  signals,  ui_commands, transfers, updater} {
  recompute_status();
  endpoint = must(runtime.block_on(server::start(state)));
}

TestServer::~TestServer() {
  runtime.shutdown();
}

std::unique_ptr<shared::SettingsService> TestServer::load_settings(const ServerOptions& options) {
  if (options.prepare) options.prepare(seeded);
  return shared::load_state({store(), settings, town, signals, platform, clock, computer.name},
                            data_dir.config);
}

void TestServer::recompute_status() {
  status::recompute(signals, store(), *settings.snapshot(), clock);
}

Reply TestServer::ask(std::string_view method, std::string_view target,
                      std::string_view body) const {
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
  config::Config changed = *settings.snapshot();
  change(changed);
  config::settle_config(changed);
  if (const auto saved = shared::save_config(*shared, changed, std::nullopt); !saved) {
    throw std::runtime_error(saved.error().text);
  }
}

}  // namespace belvora::test
