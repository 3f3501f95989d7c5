/*
 * Describes the running build from values fixed at compile time. It names a publisher only if the
 * key decodes from hex and the other three values have text; one gap leaves it without any.
 */
#include "update/build.h"

#include "util/encoding.h"
#include "util/text.h"
#include "util/version.h"

namespace belvora::update {

Build this_build() {
  Build build{.version = std::string(kVersion)};
  const auto key = util::from_hex(BV_RELEASE_KEY);
  if (key && util::has_text(BV_RELEASE_KEY_ID) && util::has_text(BV_RELEASE_CONTEXT) &&
      util::has_text(BV_RELEASE_SIGNER)) {
    build.publisher = {.key_id = BV_RELEASE_KEY_ID,
                       .public_key = *key,
                       .context = BV_RELEASE_CONTEXT "\n",
                       .signer = BV_RELEASE_SIGNER};
  }
  return build;
}

}  // namespace belvora::update
