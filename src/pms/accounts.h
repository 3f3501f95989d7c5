#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "pms/adapter.h"
#include "pms/context.h"
#include "pms/link/hotels.h"

namespace belvora::pms {

using Sessions = std::vector<std::unique_ptr<Session>>;

/// The login with its password in the clear; none when this computer cannot unseal that.
Task<std::optional<Credentials>> unseal_password(const secret::Sealer& sealer,
                                                 const config::PmsLogin& login);

/// Signs in once per account, links every active hotel and stores the links. What goes wrong with
/// an account is told in the links of its hotels.
///
/// Each session goes into `sessions`, which is empty, as soon as it is open, so that the caller
/// can close them also after a cancellation.
Task<std::vector<link::LinkRecord>> link_accounts(const Context& context,
                                                  const config::Config& config, Sessions& sessions);

Task<> close_sessions(Sessions& sessions);

/// The links of the last linking; none when they cannot be read. Blocks.
std::vector<link::Link> load_links(store::Store& store);

}  // namespace belvora::pms
