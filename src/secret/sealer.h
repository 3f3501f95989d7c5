#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace belvora::secret {

/// Texts that a sealed value is bound to. They are no secret and never the key.
struct Labels {
  std::string current;
  /// The one that the former product sealed with.
  std::string former;
};

/// Where this user's key lies: in the configuration folder, apart from what it protects.
Result<std::filesystem::path> user_key_file();

/// Seals passwords and tokens under a random key in a file that only this user can read. The key
/// is made by the first `seal` and never replaced. Sealed text is lower-case hexadecimal.
///
/// Any thread may call it. A failure is logged here and gives none.
class Sealer {
 public:
  Sealer(std::filesystem::path key_file, Labels labels);

  [[nodiscard]] std::optional<std::string> seal(std::string_view secret) const;

  /// None for text that is damaged or was sealed under another key or label, and for an empty
  /// secret.
  [[nodiscard]] std::optional<std::string> unseal(std::string_view sealed) const;

  /// What was sealed with the former label, sealed with the current one.
  [[nodiscard]] std::optional<std::string> reseal_former(std::string_view sealed) const;

 private:
  [[nodiscard]] std::optional<std::string> unseal(std::string_view sealed,
                                                  std::string_view label) const;

  std::filesystem::path key_file_;
  Labels labels_;
};

}  // namespace belvora::secret
