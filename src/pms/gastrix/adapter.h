#pragma once

#include "browser/launcher.h"
#include "pms/adapter.h"
#include "pms/gastrix/waits.h"
#include "runtime/async_lock.h"
#include "util/clock.h"

namespace belvora::pms::gastrix {

class Site;

/// Gastrix has no interface for programs, so this drives its web application in a browser.
///
/// A page does not tell which account it is signed in to. Every login therefore has a browser
/// profile, and so cookies, of its own, and a second one for probes.
class GastrixAdapter final : public Adapter {
 public:
  GastrixAdapter(browser::Launcher& launcher, const util::Clock& clock, Waits waits = {})
      : launcher_(launcher), clock_(clock), waits_(waits) {}

  [[nodiscard]] AdapterInfo describe() const override;
  Task<Result<std::unique_ptr<Session>>> connect(const config::Config& config,
                                                 Credentials credentials) override;
  Task<Result<std::string>> probe(const config::Config& config, Credentials credentials,
                                  std::string path) override;

 private:
  Task<Result<Site>> open_session(const config::Config& config, const Credentials& credentials,
                                  std::string_view use);

  browser::Launcher& launcher_;
  const util::Clock& clock_;
  Waits waits_;
  /// Two probes with one login would share a browser, and the first to end would close it.
  runtime::AsyncLock probing_;
};

}  // namespace belvora::pms::gastrix
