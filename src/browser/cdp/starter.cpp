/*
 * Gets a browser running on a profile by ever harsher means. start_browser tries the recorded
 * endpoint, then launch_with_retries, then launch_on_clean_profile, which gives up the profile's
 * contents, and last launch_as_last_resort, which ends other browsers. Claims are remembered
 * weakly in claims_, and the last step passes the profiles of the live ones to the reaper together
 * with the profile folders.
 */
#include "browser/cdp/starter.h"

#include "browser/cdp/endpoint.h"
#include "browser/reaper/reaper.h"
#include "logging/log.h"
#include "moved/discard.h"
#include "platform/browsers.h"
#include "runtime/blocking.h"

namespace belvora::browser::cdp {
namespace {

// Not a coroutine: the task it returns refers to the caller's path, which must live until that
// task has been awaited.
Task<> unlock_profile(const std::filesystem::path& profile, bool sweep) {
  return runtime::blocking([&profile, sweep](std::stop_token stop) {
    platform::remove_profile_locks(profile);
    std::error_code ignored;
    std::filesystem::remove(active_port_path(profile), ignored);
    if (sweep) reaper::sweep_profile(profile, stop);
  });
}

Task<Result<Browser>> launch_with_retries(const LaunchPlan& plan) {
  const auto& pauses = plan.options.retry_pauses;
  for (std::size_t attempt = 0;; ++attempt) {
    // With two pauses the attempts are 0, 1 and 2. By default 1.5 s pass before attempt 1, and the
    // sweep and 4 s come before attempt 2.
    const bool is_last = attempt == pauses.size();
    if (attempt > 0) {
      co_await unlock_profile(plan.profile, /*sweep=*/is_last);
      co_await runtime::sleep_for(pauses[attempt - 1]);
      // unlock_profile removes the port file, so an endpoint found here should be one published
      // during the pause.
      if (auto browser = co_await read_recorded_endpoint(plan)) {
        BV_INFO("attached to a browser that came up in the meantime", {"attempt", attempt});
        co_return *std::move(browser);
      }
    }
    auto browser = co_await launch(plan);
    if (!browser) {
      BV_WARN("the browser did not start; trying again", {"attempt", attempt},
              {"error", browser.error()});
    } else if (attempt > 0) {
      BV_INFO("the browser started on a retry", {"attempt", attempt});
    }
    if (browser || is_last) co_return browser;
  }
}

Task<std::optional<Browser>> launch_on_clean_profile(const LaunchPlan& plan) {
  co_await runtime::blocking([&](std::stop_token stop) {
    reaper::sweep_profile(plan.profile, stop);
    BV_WARN("the browser will not start on this profile; starting from a clean one",
            {"profile", plan.profile});
    moved::discard_dir(plan.profile);
  });
  auto browser = co_await launch(plan);
  if (!browser) co_return std::nullopt;
  BV_INFO("the browser started on a clean profile");
  co_return *std::move(browser);
}

}  // namespace

Starter::Starter(std::vector<std::filesystem::path> profile_folders, StartOptions options)
    : profile_folders_(std::move(profile_folders)), options_(options) {}

Task<Result<Browser>> Starter::start_browser(std::filesystem::path exe,
                                             std::filesystem::path profile) {
  // The claim is made before anything is started, so that a last resort running at the same time
  // for another profile already finds this one in use.
  const LaunchPlan plan{std::move(exe), profile, options_, claim(profile)};
  if (auto browser = co_await read_recorded_endpoint(plan)) {
    BV_INFO("attached to the browser already serving this profile");
    co_return *std::move(browser);
  }
  auto launched = co_await launch_with_retries(plan);
  if (launched) co_return launched;
  if (auto browser = co_await launch_on_clean_profile(plan)) co_return *std::move(browser);
  if (auto browser = co_await launch_as_last_resort(plan)) co_return *std::move(browser);
  co_return launched;
}

Task<std::optional<Browser>> Starter::launch_as_last_resort(const LaunchPlan& plan) {
  const std::size_t closed = co_await runtime::blocking(
      [this] { return reaper::end_leftovers(profile_folders_, profiles_in_use()); });
  // Nothing was closed, so another launch would meet the same conditions as the one before.
  if (closed == 0) co_return std::nullopt;
  BV_WARN("closed every leftover browser of this data folder as a last resort", {"closed", closed});
  co_await runtime::sleep_for(options_.last_resort_pause);
  auto browser = co_await launch(plan);
  if (!browser) co_return std::nullopt;
  BV_INFO("the browser started once the leftover browsers were closed");
  co_return *std::move(browser);
}

// The list holds weak pointers only, so a claim ends with the last LaunchPlan copy that carries
// it. Expired entries stay until the next call drops them, and profiles_in_use skips them
// meanwhile.
Starter::Claim Starter::claim(const std::filesystem::path& profile) {
  auto claim = std::make_shared<const std::filesystem::path>(profile);
  claims_.with([&](auto& claims) {
    std::erase_if(claims, [](const auto& held) { return held.expired(); });
    claims.push_back(claim);
  });
  return claim;
}

std::vector<std::filesystem::path> Starter::profiles_in_use() const {
  std::vector<std::filesystem::path> profiles;
  for (const auto& held : claims_.get()) {
    if (const auto profile = held.lock()) profiles.push_back(*profile);
  }
  return profiles;
}

}  // namespace belvora::browser::cdp
