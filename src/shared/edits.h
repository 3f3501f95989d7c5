#pragma once

#include <cstdint>
#include <optional>

#include "config/config.h"
#include "shared/service.h"

/// The edits of the document's `config`. Each blocks.
namespace belvora::shared {

/// Saves what the user made of the settings shown to them as `seen_seq`. Only their changes are
/// carried onto the settings in effect, so what another computer has changed since stays.
/// `settings` are settled and hold this computer's logins.
EditResult save_config(SettingsService& service, const config::Config& settings,
                       std::optional<std::uint64_t> seen_seq);

/// What is not given stays as it is.
EditResult set_auto_sync(SettingsService& service, std::optional<bool> on,
                         std::optional<std::uint32_t> minutes);

/// Names the computer that reads the market for the client, in place of any other.
EditResult set_reader(SettingsService& service, const config::ReadingComputer& reader);

}  // namespace belvora::shared
