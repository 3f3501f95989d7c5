#pragma once

#include "model/app_status.h"
#include "signals/revision.h"
#include "util/locked.h"

namespace belvora::signals {

/// The application status. Each writer sets its own members; any thread may read.
class SharedStatus {
 public:
  explicit SharedStatus(Revision& change_revision) : change_revision_(change_revision) {}

  [[nodiscard]] model::AppStatus current() const { return status_.get(); }

  /// Calls `change` with the status under its lock, and raises the change revision if the status
  /// is then a different one.
  void update(auto&& change) {
    const bool changed = status_.with([&](model::AppStatus& status) {
      const model::AppStatus before = status;
      change(status);
      return status != before;
    });
    if (changed) change_revision_.bump();
  }

 private:
  Revision& change_revision_;
  util::Locked<model::AppStatus> status_;
};

}  // namespace belvora::signals
