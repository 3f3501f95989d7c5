#pragma once

#include <filesystem>

#include "platform/process.h"
#include "util/result.h"

/// A signal from one process of this user to another, named by a file in a private folder.
namespace belvora::platform {

/// Each `read` of the result waits for one signal; those sent earlier are kept. Takes `file` away
/// from whoever had it, so the caller holds a lock that makes it the only listener.
Result<Channel> listen_for_signals(const std::filesystem::path& file);

/// Fails when nobody listens. Does not wait.
Result<> send_signal(const std::filesystem::path& file);

}  // namespace belvora::platform
