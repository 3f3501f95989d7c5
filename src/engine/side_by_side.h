#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/thread.h"

namespace belvora::engine {

/// What `work` makes of each of `items`, each on a thread of its own. An exception is logged and
/// costs only that item's result.
template <typename Items, typename Work>
auto side_by_side(const std::string& thread_name, const Items& items, const Work& work) {
  using Value = std::invoke_result_t<const Work&, decltype(*std::begin(items))>;
  std::vector<std::optional<Value>> results(std::size(items));
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
      threads.push_back(runtime::start_thread(
          thread_name, [&, i](const std::stop_token&) { results[i] = work(items[i]); }));
    }
  }
  return results;
}

}  // namespace belvora::engine
