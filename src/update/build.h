#pragma once

#include <optional>
#include <string>

namespace belvora::update {

/// Whose releases a build accepts.
struct Publisher {
  std::string key_id;
  /// Ed25519, as raw bytes.
  std::string public_key;
  /// Signed before a manifest, so that no signature made for another purpose passes.
  std::string context;
  std::string signer;
};

struct Build {
  std::string version;
  /// None in a build that offers no update.
  std::optional<Publisher> publisher;
};

Build this_build();

}  // namespace belvora::update
