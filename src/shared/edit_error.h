#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace belvora::shared {

inline constexpr std::string_view kNewerText =
    "Ein anderer Computer arbeitet mit einer neueren Version von Belvora. Aktualisieren Sie dieses "
    "Programm, um Einstellungen zu ändern.";

/// Why the settings were not changed.
struct EditError {
  enum class Kind {
    /// Editing would lose what a newer version has written.
    kNewer,
    /// The change itself refused.
    kMessage,
    kNotSaved,
  };

  Kind kind = Kind::kMessage;
  /// For the user.
  std::string text;
};

using EditResult = Result<void, EditError>;

/// How a change refuses: `return shared::refuse("Diese Vorlage gibt es nicht.");`
[[nodiscard]] inline std::unexpected<EditError> refuse(std::string message) {
  return std::unexpected(EditError{EditError::Kind::kMessage, std::move(message)});
}

[[nodiscard]] inline std::unexpected<EditError> newer() {
  return std::unexpected(EditError{EditError::Kind::kNewer, std::string(kNewerText)});
}

[[nodiscard]] inline std::unexpected<EditError> not_saved(const Error& error) {
  return std::unexpected(
      EditError{EditError::Kind::kNotSaved,
                "Die Einstellungen konnten nicht gespeichert werden: " + error.chain()});
}

}  // namespace belvora::shared
