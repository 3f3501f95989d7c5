#pragma once

#include <memory>
#include <vector>

#include "engine/rule/inputs.h"
#include "model/reads.h"
#include "sqlite/connection.h"
#include "util/result.h"

namespace belvora::engine::rule {

namespace scopes {
class MarketSide;
}

/// What one house's rule runs on: a private database in memory with the rule's tables and
/// functions. It can be run again for as long as its inputs hold, by one thread at a time.
struct Situation {
  sqlite::Connection db;
  /// What the market functions answer from; shared with them.
  std::shared_ptr<scopes::MarketSide> market;
  /// What must be read for the columns and tables that the rule reads.
  std::vector<model::ReadNeed> needs;
};

namespace situation {

/// Which tables get their rows; the others stay empty.
enum class Tables {
  /// `night`, `hotel`, and those whose name stands anywhere in the rule's text, in any case.
  kNamedByRule,
  kAll,
};

/// No input makes it fail, and neither does a broken rule: running it says what is wrong.
Result<Situation> build(const SituationInputs& inputs, Tables tables);

}  // namespace situation
}  // namespace belvora::engine::rule
