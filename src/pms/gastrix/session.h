#pragma once

#include <utility>
#include <vector>

#include "pms/adapter.h"
#include "pms/gastrix/site.h"
#include "util/clock.h"

namespace belvora::pms::gastrix {

class GastrixSession final : public Session {
 public:
  /// `site` is signed in.
  GastrixSession(Site site, const util::Clock& clock) : site_(std::move(site)), clock_(clock) {}

  Task<Result<std::vector<PmsObject>>> read_structure() override;
  Task<Result<Grid>> read_grid(Date from, Date to, Scope scope) override;
  Task<Result<WriteOutcome>> write_prices(std::vector<NightPrice> items,
                                          bool same_price_all_occupancies, Scope scope) override;
  Task<Result<CloseOutcome>> close_nights(Date last_night, std::uint16_t horizon_days, Scope scope,
                                          bool dry_run) override;
  Task<> close() override;

 private:
  Task<> set_booking_horizon(std::uint16_t days, bool dry_run, CloseOutcome& outcome);
  Task<Result<>> switch_on_closed_boxes();

  Site site_;
  const util::Clock& clock_;
  /// The pages of the last read with every house's rows, each as Gastrix showed it last.
  std::vector<Window> pages_;
  bool horizon_set_ = false;
};

}  // namespace belvora::pms::gastrix
