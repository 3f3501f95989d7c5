#pragma once

#include <functional>

#include "util/clock.h"
#include "util/result.h"

namespace belvora::secret {
class Sealer;
}
namespace belvora::store {
class Store;
}

namespace belvora::pms {

class Adapter;

/// What linking and transferring work with.
struct Context {
  store::Store& store;
  const util::Clock& clock;
  const secret::Sealer& sealer;
  Adapter& adapter;
  /// Runs the pricing pass on the latest snapshot with the settings in effect
  /// (`engine::reprice_latest`). It may block.
  std::function<Result<>()> reprice;
};

}  // namespace belvora::pms
