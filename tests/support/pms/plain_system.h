/*
 * Acts as a hotel system in memory, with switches for a test to make it wait, fail or refuse, and
 * counters to see what reached it. `connect` checks the password and hands out a session, which
 * refers back to the system and so must not outlive it.
 */
#pragma once

#include <atomic>
#include <functional>

#include "json/codec.h"
#include "pms/adapter.h"
#include "runtime/watched.h"

namespace belvora::test {

/// A hotel system of one double room that takes every price. The password is "pw".
struct PlainSystem final : pms::Adapter {
  struct PlainSession final : pms::Session {
    explicit PlainSession(PlainSystem& of) : system(of) {}

    Task<Result<std::vector<pms::PmsObject>>> read_structure() override {
      // Counted before the wait, so a test that holds `answering` at false can see the session
      // open. `close` takes the count back.
      ++system.open_sessions;
      co_await system.answering.wait_until(std::identity());
      co_return std::vector<pms::PmsObject>{{.rooms = {{"DZ", 12}}}};
    }
    Task<Result<pms::Grid>> read_grid(Date from, Date to, pms::Scope) override {
      if (!system.readable) co_return fail("the table is gone");
      // One cell, on the first night at 80 euros, however long the range is.
      co_return pms::Grid{
          .from = from, .last = to, .cells = {{from, {}, 80_eur}}, .editable = true};
    }
    Task<Result<pms::WriteOutcome>> write_prices(std::vector<pms::NightPrice> items, bool,
                                                 pms::Scope) override {
      // Counts refused prices too. A refusal is a successful call whose outcome lists each price
      // as failed.
      system.prices_sent += items.size();
      if (!system.refusing) co_return pms::WriteOutcome{.written = items};
      pms::WriteOutcome outcome;
      for (const auto& item : items) outcome.failed.emplace_back(item, "abgelehnt");
      co_return outcome;
    }
    Task<Result<pms::CloseOutcome>> close_nights(Date, std::uint16_t, pms::Scope, bool) override {
      if (system.on_closing_nights) system.on_closing_nights();
      co_return pms::CloseOutcome{.closed = 1};
    }
    Task<> close() override {
      --system.open_sessions;
      co_return;
    }

    PlainSystem& system;
  };

  pms::AdapterInfo describe() const override { return {.id = "gastrix"}; }
  Task<Result<std::unique_ptr<pms::Session>>> connect(const config::Config&,
                                                      pms::Credentials login) override {
    // Counts failed sign-ins as well.
    ++sign_ins;
    if (login.password != "pw") co_return fail("wrong password");
    co_return std::make_unique<PlainSession>(*this);
  }
  Task<Result<std::string>> probe(const config::Config&, pms::Credentials login,
                                  std::string) override {
    // A page's structure is JSON, as the real adapter's is.
    co_return json::to_text(login.username);
  }

  runtime::Watched<bool> answering{true};
  // Unlike the atomics, these plain values must be set before a session runs on another thread.
  bool readable = true;
  bool refusing = false;
  std::function<void()> on_closing_nights;
  std::atomic<int> sign_ins = 0;
  std::atomic<int> open_sessions = 0;
  std::atomic<std::size_t> prices_sent = 0;
};

}  // namespace belvora::test
