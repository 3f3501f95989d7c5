#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/compute.h"
#include "util/locked.h"

namespace belvora::engine {

/// Inputs with everything that has been worked out from them, which is freed with them.
struct KeptInputs {
  explicit KeptInputs(PassInputs gathered) : inputs(std::move(gathered)) {}

  const PassInputs inputs;
  FiguresCache figures;
  SituationCache situations;
};

/// Holds one set of inputs for as long as the store does not change. Any thread may use it.
class InputsCache {
 public:
  explicit InputsCache(const Context& context) : context_(context) {}

  /// The kept inputs when they are of that snapshot and stamp, else new ones in their place.
  Result<std::shared_ptr<KeptInputs>> inputs(const config::Config& settings,
                                             std::int64_t snapshot_id,
                                             const std::optional<InputStamp>& stamp);

  void clear() { kept_.set(nullptr); }

 private:
  Context context_;
  util::Locked<std::shared_ptr<KeptInputs>> kept_;
};

}  // namespace belvora::engine
