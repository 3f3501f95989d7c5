/*
 * Pairs a publisher's public details with a maker that can sign for them, so that a test holds
 * both sides of a release. The maker creates its key on construction, and `publisher` gives the
 * matching public half.
 */
#pragma once

#include <filesystem>
#include <string>

#include "support/paths.h"
#include "update/build.h"

namespace belvora::test {

inline update::Publisher publisher_with(std::string public_key) {
  return {.key_id = "k01",
          .public_key = std::move(public_key),
          .context = "belvora test release v1\n",
          .signer = "Test Maker"};
}

/// Signs releases with scripts/release and a key of its own.
class ReleaseMaker {
 public:
  struct Signed {
    std::string envelope;
    std::filesystem::path file;
  };

  ReleaseMaker();

  [[nodiscard]] const update::Publisher& publisher() const { return publisher_; }
  // Another `signer` gives a release whose signer differs from the one that `publisher` names.
  [[nodiscard]] Signed sign(const std::filesystem::path& program, const std::string& version,
                            const std::string& signer = "Test Maker") const;

 private:
  // Stays declared before `publisher_`, whose initialiser has the script write the key into this
  // folder.
  TempDir folder_;
  update::Publisher publisher_;
};

}  // namespace belvora::test
