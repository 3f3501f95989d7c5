/*
 * Builds the services of the process and wires them to each other. Members are initialised in the
 * order of their declaration in the struct, whatever the order of the list here, so a new one must
 * be declared below those it uses. Services reach each other through references and through
 * callbacks that capture `this`, so the object has to stay where it was built. The window and tray
 * are reached only by posting to the event loop.
 */
#include "main/services.h"

#include "collect/town_areas.h"
#include "logging/log.h"
#include "status/status.h"
#include "store/queries/hotels.h"

namespace belvora::main {
namespace {

using signals::UiCommand;

// The loader keeps a reference, so the store must outlive the town. A failed read is logged and
// looks like a city without areas.
market::Town::AreaLoader area_loader(store::Store& store) {
  return [&store](const config::City& city) {
    auto areas = store.with_reader(
        [&](sqlite::Connection& db) { return store::queries::areas_of_city(db, city.dest_id); });
    if (!areas) BV_WARN("could not read the town's areas", {"error", areas.error()});
    return std::move(areas).value_or(std::vector<model::TownArea>{});
  };
}

update::Installation installation_of(const Launch& launch) {
  update::Installation installation;
  // May still be empty, as the version is optional on the command line.
  if (launch.after_update) installation.updated_from = launch.after_update->replaced;
  if (launch.copy.program) {
    installation.program = *launch.copy.program;
    installation.installable = !tray::registry::is_build_folder(installation.program);
  } else {
    // Without a known program path, `program` and `installable` keep their defaults and the
    // publisher is cleared.
    installation.build.publisher.reset();
  }
  return installation;
}

}  // namespace

// The parameters `time` and `database` are named unlike the members, so `clock` and `store` below
// mean the members. `events` is captured by reference in the updater's callbacks and must outlive
// them.
Services::Services(const Launch& launch, const util::Clock& time, store::Store& database,
                   browser::Launcher& browsers, EventLoop& events)
    : clock(time),
      store(database),
      computer(config::this_computer(launch.dir().root)),
      town(area_loader(store)),
      platform(launch.deployment.platform_urls,
               open_platform_token(launch.deployment_folder, launch.deployment, launch.sealer)),
      shared(shared::load_state({store, settings, town, signals, platform, clock, computer.name},
                                launch.dir().config)),
      engine(store, clock, town),
      calendar{store, clock, launch.deployment.openholidays_url, launch.deployment.nager_url},
      hotel_system(browsers, clock),
      transfers({store, clock, launch.sealer, hotel_system,
                 [this] { return engine.reprice_latest(settings); }},
                {runtime, signals, settings, [this] { recompute_status(); }}),
      collect{.clock = clock,
              .computer = computer,
              .store = store,
              .settings = settings,
              .shared = *shared,
              .town = town,
              .signals = signals,
              .platform = platform,
              .launcher = browsers,
              .engine = engine,
              .transfers = transfers,
              .booking_url = launch.deployment.booking_url,
              .calendar_task =
                  [this](const config::Config& config) { calendar.calendar_task(config); }},
      updater({.runtime = runtime,
               .signals = signals,
               .clock = clock,
               .base_urls = launch.deployment.platform_urls,
               .show_dashboard = [&events] { events.post_event(UiCommand::kShowDashboard); },
               .quit = [&events] { events.post_event(UiCommand::kQuit); }},
              installation_of(launch)),
      server{runtime, clock,   launch.dir(), computer, launch.sealer, store,   settings,  *shared,
             town,    signals, ui_commands,  engine,   calendar,      collect, transfers, updater} {
  // Runs in the body, when both the store and the town are complete.
  collect::load_town_areas(store, town);
}

void Services::recompute_status() {
  // Works on one snapshot, so a change of settings meanwhile does not mix old and new values.
  status::recompute(signals, store, *settings.snapshot(), clock);
}

}  // namespace belvora::main
