#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"
#include "secret/sealer.h"
#include "util/result.h"

namespace belvora::config {

/// What whoever installs the program may set in the optional deployment.toml. No address ends in
/// a slash.
struct Deployment {
  /// The maker's platform, tried in this order.
  std::vector<std::string> platform_urls = {"https://www.belvora.example",
                                            "https://platform.belvora.example"};
  /// As the file has it, usually sealed. Requests need `open_platform_token`.
  std::optional<std::string> platform_token;
  std::string booking_url = "https://www.booking.example";
  std::string openholidays_url = "https://openholidaysapi.org";
  std::string nager_url = "https://date.nager.at";
  std::string seal_label = "Wq7hBnTx/ledger-seal/r3KpZd9Ym";
  std::string former_seal_label = "Jx4uQwerNmolKvTa/drum-vault/q8Zs2E";

  [[nodiscard]] secret::Labels labels() const { return {seal_label, former_seal_label}; }

  bool operator==(const Deployment&) const = default;
  static constexpr auto fields() {
    using D = Deployment;
    return json::record("Deployment", json::field("platform_urls", &D::platform_urls),
                        json::field("platform_token", &D::platform_token),
                        json::field("booking_url", &D::booking_url),
                        json::field("openholidays_url", &D::openholidays_url),
                        json::field("nager_url", &D::nager_url),
                        json::field("seal_label", &D::seal_label),
                        json::field("former_seal_label", &D::former_seal_label))
        .secret();
  }
};

/// The deployment.toml of `folder`; the defaults when there is none. It writes and logs nothing,
/// because start-up needs the labels before it has a log: there, an error is logged later and the
/// defaults are used.
Result<Deployment> read_deployment(const std::filesystem::path& folder);

/// The platform token in the clear. One that stands unsealed in the file is sealed there first.
/// None when there is none, and, with a warning, when it cannot be unsealed or sent in a header.
std::optional<std::string> open_platform_token(const std::filesystem::path& folder,
                                               const Deployment& deployment,
                                               const secret::Sealer& sealer);

}  // namespace belvora::config
