#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "config/hotel.h"
#include "pms/category.h"
#include "pms/link/link.h"

namespace belvora::pms::link {

/// An account that was signed in to.
struct AccountRead {
  config::PmsLogin login;
  /// The name of the hotel that the login belongs to; may be empty.
  std::string owner;
  /// Empty when it could not be read.
  std::vector<PmsObject> structure;
  std::vector<config::HotelConfig> hotels;
};

struct LinkRecord {
  config::HotelConfig hotel;
  /// The index of its account; none when it has none that was signed in to.
  std::optional<std::size_t> session;
  /// Present exactly when the link is ok.
  std::optional<Scope> scope;
  Link link;
};

/// Decides for every hotel which account, object and categories are its own. A hotel without a
/// login joins the one account that has an object of its name. Whatever is in doubt gives a link
/// that is not ok and tells the user what to enter.
std::vector<LinkRecord> match_hotels(std::vector<AccountRead> accounts,
                                     const std::vector<config::HotelConfig>& without_login,
                                     UtcTime checked_at);

/// The record of a hotel that reaches no account.
LinkRecord unlinked(const config::HotelConfig& hotel, std::string message, UtcTime checked_at);

std::vector<Link> links_of(const std::vector<LinkRecord>& records);

}  // namespace belvora::pms::link
