#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/config.h"

namespace belvora::pms {

/// The adapter that a login means, in lower case; a login that names none means Gastrix.
std::string adapter_id(const config::PmsLogin& login);

/// The form in which user names are compared.
std::string user_key(std::string_view username);

bool same_account(const config::PmsLogin& a, const config::PmsLogin& b);

/// The hotel's own login. One without a password borrows it from another of `hotels`, active or
/// not, that signs in to the same account.
std::optional<config::PmsLogin> login_for_hotel(std::span<const config::HotelConfig> hotels,
                                                const config::HotelConfig& hotel);

/// Whether the transfer is switched on and an active hotel has a login.
bool transfer_ready(const config::Config& config);

/// The error of whatever needs `transfer_ready`.
inline constexpr auto kNotReady = "no credentials are stored for the hotel system";

}  // namespace belvora::pms
