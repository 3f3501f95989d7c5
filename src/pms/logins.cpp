/*
 * Settles which login opens a hotel's account, where a hotel without a complete login may borrow
 * the password of another with the same adapter and user name.
 */
#include "pms/logins.h"

#include <algorithm>

#include "util/text.h"

namespace belvora::pms {

std::string adapter_id(const config::PmsLogin& login) {
  const auto id = util::trim(login.adapter);
  return id.empty() ? config::PmsLogin().adapter : util::ascii_lower(id);
}

std::string user_key(std::string_view username) {
  return util::lower(util::trim(username));
}

bool same_account(const config::PmsLogin& a, const config::PmsLogin& b) {
  return adapter_id(a) == adapter_id(b) && user_key(a.username) == user_key(b.username);
}

std::optional<config::PmsLogin> login_for_hotel(std::span<const config::HotelConfig> hotels,
                                                const config::HotelConfig& hotel) {
  if (hotel.pms.is_complete()) return hotel.pms;
  const auto lender = std::ranges::find_if(hotels, [&](const config::HotelConfig& other) {
    return other.pms.is_complete() && same_account(other.pms, hotel.pms) &&
           other.key() != hotel.key();
  });
  if (lender == hotels.end()) return std::nullopt;
  // Adapter, user name and chosen object stay the hotel's own; just the sealed password comes from
  // the lender.
  config::PmsLogin login = hotel.pms;
  login.password_sealed = lender->pms.password_sealed;
  return login;
}

bool transfer_ready(const config::Config& config) {
  const auto has_login = [&](const config::HotelConfig* hotel) {
    // Lenders are sought in the full list of hotels, not just among the active ones that are being
    // checked.
    return login_for_hotel(config.hotels, *hotel).has_value();
  };
  return config.pms.enabled && std::ranges::any_of(config.active_hotels(), has_login);
}

}  // namespace belvora::pms
