#pragma once

#include "cloud/platform.h"
#include "runtime/task.h"
#include "shared/service.h"

/// Keeps this computer's settings in step with the platform's. Exchanges may overlap with each
/// other and with edits, and cancelling one loses nothing.
namespace belvora::shared {

/// Sends the pending change, or else asks what is new, and commits the answer.
Task<cloud::Outcome<>> exchange_pass(SettingsService& service);

/// Passes until nothing is left to send, but at most four.
Task<cloud::Outcome<>> exchange_once(SettingsService& service);

/// Exchanges at once, after every edit and at intervals, until it is cancelled.
Task<> sync_loop(SettingsService& service);

/// Gives the other computers' changes a few seconds to arrive before a collection plans its reads.
/// Whatever comes of it, the settings in effect are then the ones to use.
Task<> confirm_before_reading(SettingsService& service);

}  // namespace belvora::shared
