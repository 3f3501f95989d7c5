#include "update/build.h"

#include "platform/system.h"
#include "support/release/publisher.h"
#include "util/encoding.h"

namespace belvora::update {

/// Takes the place of the program's own. The key is made by the test, long after this is built.
Build this_build() {
  const auto key = util::from_hex(platform::environment("RELEASE_KEY").value());
  return {BV_VERSION, test::publisher_with(key.value())};
}

}  // namespace belvora::update
