#pragma once

#include <map>
#include <string>

#include "pms/gastrix/adapter.h"
#include "support/browser/browsers.h"
#include "support/log_capture.h"
#include "support/pms/client.h"
#include "support/sandbox.h"

namespace belvora::pms::gastrix {

/// A client whose transfers go through a real browser to the stand-in with its default accounts.
struct HotelSystem : test::Client {
  explicit HotelSystem(config::BrowserEngine engine = config::BrowserEngine::kWebview2,
                       Waits waits = {})
      : browsers(engine), adapter(browsers.launcher, clock, waits) {
    gastrix.seed({{"today", clock.today().text()}});
    config.collection = browsers.settings;
    config.pms.base_url = gastrix.url() + "//";
    config.market.horizon_days = 20;
  }

  /// Makes this the only account, "post" with the password "geheim", and adds its hotel.
  config::HotelConfig& seed_post(std::string_view account) {
    auto seed = test::must(json::parse(account));
    seed.update({{"user", "post"}, {"password", "geheim"}});
    gastrix.seed({{"today", clock.today().text()}, {"accounts", json::Value::array({seed})}});
    return add_hotel("Post", "post", "geheim");
  }

  void set_switches(std::string_view text) const {
    gastrix.switches(test::must(json::parse(text)));
  }

  /// Every price that the stand-in holds, in cents, by "/user/category/occupancy/night".
  [[nodiscard]] std::map<std::string, json::Value> prices() const {
    json::Value by_user;
    const auto state = gastrix.state();
    for (const auto& [user, account] : state["accounts"].items()) by_user[user] = account["prices"];
    return by_user.flatten();
  }

  test::LogCapture log;
  test::Sandbox sandbox{"gastrix"};
  const test::StandIn& gastrix = sandbox["gastrix"];
  test::Browsers browsers;
  GastrixAdapter adapter;
  test::TransferDesk desk{*this, adapter};
};

}  // namespace belvora::pms::gastrix
