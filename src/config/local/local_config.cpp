/*
 * Splits off the settings that belong to this computer and lays them back over a configuration.
 * Logins are matched by the house's key, so it must be the same both times.
 */
#include "config/local/local_config.h"

#include "util/text.h"

namespace belvora::config::local {

LocalConfig own_part(const Config& config) {
  LocalConfig own{.ui = config.ui,
                  .browser = {config.collection.engine, config.collection.browser_path}};
  for (const HotelConfig& hotel : config.hotels) {
    if (util::has_text(hotel.pms.username) || !hotel.pms.password_sealed.empty()) {
      own.logins[hotel.key()] = {hotel.pms.username, hotel.pms.password_sealed};
    }
  }
  return own;
}

void lay_over(Config& config, const LocalConfig& own) {
  config.ui = own.ui;
  config.collection.engine = own.browser.engine;
  config.collection.browser_path = own.browser.path;
  for (HotelConfig& hotel : config.hotels) {
    const auto found = own.logins.find(hotel.key());
    // A house without a stored login gets blank ones, so nothing the configuration held before
    // shows through.
    const LocalLogin login = found == own.logins.end() ? LocalLogin{} : found->second;
    hotel.pms.username = login.username;
    hotel.pms.password_sealed = login.password_sealed;
  }
}

}  // namespace belvora::config::local
