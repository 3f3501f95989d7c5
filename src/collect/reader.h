#pragma once

#include "config/computer.h"
#include "shared/edit_error.h"

namespace belvora::shared {
class SettingsService;
}

/// The role of the computer that reads the market for all computers of a client.
namespace belvora::collect::reader {

/// Gives `computer` the role, in place of any other. Blocks.
shared::EditResult claim(shared::SettingsService& service, const config::Computer& computer);

}  // namespace belvora::collect::reader
