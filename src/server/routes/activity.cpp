/*
 * Reports in one answer what the market collection and the hotel transfers are doing and how they
 * last ended. The handler gathers this from the settings, the signals, the collector and the
 * transfers, and does not suspend, so it is registered through `Routes::as_task`.
 */
#include "collect/context.h"
#include "config/computer.h"
#include "pms/transfers.h"
#include "server/routes/groups.h"

namespace belvora::server {
namespace {

struct ReaderView {
  // None when the settings name no reader.
  std::optional<std::string> name;
  bool here = true;

  static constexpr auto fields() {
    return json::record("ReaderView", json::field("name", &ReaderView::name),
                        json::field("here", &ReaderView::here));
  }
};

struct ActivityView {
  collect::Activity market;
  ReaderView reader;
  /// A stop was asked, and the work that it concerns still runs.
  bool stopping = false;
  std::optional<model::CollectionReport> last_market;
  bool hotel_running = false;
  bool hotel_ready = false;
  std::optional<pms::Report> last_hotel;
  std::optional<std::string> hotel_error;

  static constexpr auto fields() {
    using json::field;
    using V = ActivityView;
    // These names are the keys of the JSON object, so renaming one changes what clients receive.
    return json::record("ActivityView", field("market", &V::market), field("reader", &V::reader),
                        field("stopping", &V::stopping), field("last_market", &V::last_market),
                        field("hotel_running", &V::hotel_running),
                        field("hotel_ready", &V::hotel_ready), field("last_hotel", &V::last_hotel),
                        field("hotel_error", &V::hotel_error));
  }
};

Answer get_activity(const ServerState& state, const Request&) {
  const auto config = state.settings.snapshot();
  const signals::Signals& signals = state.signals;
  // One status is taken and used throughout, so that the hotel fields below describe the same
  // moment. It is not const because its report and error text are moved into the view.
  auto hotel = state.transfers.status();
  const bool working = signals.collection_running.is_set() || hotel.running;
  return json_response(ActivityView{
      .market = state.collect.activity.current(state.clock.now()),
      .reader = {config->collection.reader.transform([](const auto& it) { return it.name; }),
                 config::is_reading_computer(*config, state.computer.machine)},
      .stopping = working && signals.stop.asked_since_work_began(),
      .last_market = signals.status.current().last_collection,
      .hotel_running = hotel.running,
      .hotel_ready = hotel.ready,
      .last_hotel = std::move(hotel.last),
      .hotel_error = std::move(hotel.last_error)});
}

}  // namespace

void add_activity_routes(Routes& routes) {
  routes.get("/api/activity", get_activity);
}

}  // namespace belvora::server
