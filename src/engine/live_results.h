#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/recommendation.h"
#include "signals/revision.h"
#include "util/clock.h"
#include "util/locked.h"

namespace belvora::engine {

/// The recommendations that live pricing keeps current while somebody looks at the interface. Any
/// thread may use it, and nothing here blocks.
class LiveResults {
 public:
  using List = std::shared_ptr<const std::vector<model::Recommendation>>;

  explicit LiveResults(const util::Clock& clock) : clock_(clock) {}

  /// Somebody looks, and counts as looking for the next minute.
  void mark_watched();
  [[nodiscard]] bool is_watched() const;

  /// Null unless somebody looks and a list is published.
  [[nodiscard]] List latest_results() const;
  /// Rises when a list is published, and when a stored pass takes one away.
  [[nodiscard]] const signals::Revision& revision() const { return revision_; }

  /// How many passes have been stored.
  [[nodiscard]] std::uint64_t passes() const;
  /// Publishes a list that was begun after that many `passes`, unless one has been stored since or
  /// the list says nothing new. True when it did.
  bool publish(std::vector<model::Recommendation> list, std::uint64_t passes);
  /// After a stored pass, so that readers see what it stored.
  void forget_live_outputs();
  /// Frees the list and wakes nobody.
  void rest();

 private:
  struct State {
    List list;
    std::uint64_t passes = 0;
    std::int64_t watched_until_ms = 0;
  };

  const util::Clock& clock_;
  util::Locked<State> state_;
  signals::Revision revision_;
};

}  // namespace belvora::engine
