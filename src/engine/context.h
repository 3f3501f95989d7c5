#pragma once

namespace belvora {
namespace market {
class Town;
}
namespace store {
class Store;
}
namespace util {
class Clock;
}

namespace engine {

/// What every computation of prices works with.
struct Context {
  store::Store& store;
  const util::Clock& clock;
  const market::Town& town;
};

}  // namespace engine
}  // namespace belvora
