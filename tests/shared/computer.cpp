/*
 * Supplies the body of a simulated computer for tests of shared settings: its own database,
 * folder, platform link and the service built on them. Edits go through the service, while stored
 * data can also be read or changed directly in the database.
 */
#include "computer.h"

#include "config/settle.h"
#include "shared/edits.h"
#include "shared/state.h"
#include "store/queries/shared_parts.h"

namespace belvora::shared {

Computer::Computer(const std::vector<std::string>& platform_urls, Timings waits)
    : store(test::must(store::Store::open(dir / "belvora.db"))),
      platform(platform_urls,
               platform_urls.empty() ? std::nullopt : std::optional<std::string>("client")),
      timings(waits) {
  restart();
}

// Loads the state again from the same database and settings file, as a new start would; what lived
// only in the old service is gone.
void Computer::restart() {
  service = load_state({*store, in_effect, town, signals, platform, clock, "Desk", timings},
                       dir / "config.toml");
}

// The old entry is removed first, so an id occurs at most once and no price means deletion. A
// replaced price moves to the end.
void Computer::set_price(const std::string& id, std::optional<int> price) {
  EXPECT_TRUE(service->edit_document([&](Doc& doc) -> EditResult {
    std::erase_if(doc.manual_prices, [&](const model::ManualPrice& it) { return it.id == id; });
    if (price) doc.manual_prices.push_back({.id = id, .price = Cents(*price)});
    return {};
  }));
}

// Saves against the sequence number of the view it started from, as a page does, so the service
// can tell what has changed since.
EditResult Computer::save(const std::function<void(config::Config&)>& change) {
  const auto shown = service->shown();
  config::Config settings = *shown.config;
  change(settings);
  config::settle_config(settings);
  return save_config(*service, settings, shown.sync.seq);
}

Doc Computer::document() const {
  return Doc::from_value(effective_doc(service->snapshot()->kept)).value();
}

model::SharedParts Computer::stored_parts() const {
  return test::must(store->with_reader(store::queries::read_shared_parts));
}

void Computer::execute(const std::string& sql) const {
  test::must(store->lock_writer()->execute_batch(sql));
}

}  // namespace belvora::shared
