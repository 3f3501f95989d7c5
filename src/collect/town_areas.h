#pragma once

namespace belvora::market {
class Town;
}
namespace belvora::store {
class Store;
}

namespace belvora::collect {

/// Tells `town` its stored areas and where its houses lie. Blocks; a failure is logged.
void load_town_areas(store::Store& store, market::Town& town);

}  // namespace belvora::collect
