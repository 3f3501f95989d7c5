#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"

namespace belvora::logging {

/// Which events are written, read from a list such as "warn,belvora::store=debug".
///
/// A directive is a level for all targets, a target with a level, or a target alone for all its
/// levels. A target covers its submodules; the most specific directive decides, and an event that
/// none matches is dropped. Malformed directives are skipped, and without any the list is "info".
class Filter {
 public:
  explicit Filter(std::string_view directives);

  [[nodiscard]] bool passes(Level level, std::string_view target) const;
  /// No event below this passes.
  [[nodiscard]] Level least() const;

  struct Directive {
    /// Empty for all.
    std::string target;
    Level least;
  };

 private:
  /// In the order in which they are asked.
  std::vector<Directive> directives_;
};

}  // namespace belvora::logging
