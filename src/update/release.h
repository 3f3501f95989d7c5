#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "json/fields.h"
#include "update/build.h"
#include "util/result.h"

namespace belvora::update {

/// What the publisher says of a release.
struct Manifest {
  std::uint32_t v = 0;
  std::string kind;
  std::string kid;
  std::string version;
  std::uint64_t bytes = 0;
  std::string sha256;
  /// Of the program file, below one of the platform's addresses.
  std::string path;
  std::vector<std::string> notes;
  std::string published;

  static constexpr auto fields() {
    using json::field, json::required;
    return json::record("Manifest", required("v", &Manifest::v), required("kind", &Manifest::kind),
                        required("kid", &Manifest::kid), required("version", &Manifest::version),
                        required("bytes", &Manifest::bytes), required("sha256", &Manifest::sha256),
                        required("path", &Manifest::path), field("notes", &Manifest::notes),
                        field("published", &Manifest::published));
  }
};

/// A genuine manifest, and the address that delivered it.
struct Release {
  Manifest manifest;
  std::string source;
};

/// The payload of "payload.signature" (both base64url), if `publisher` signed it.
Result<std::string> verify_envelope(std::string_view envelope, const Publisher& publisher);

/// Asks `base_urls` in order until one has a genuine manifest; the error is the last one's. Blocks.
Result<Release> fetch_release_manifest(std::span<const std::string> base_urls,
                                       const Publisher& publisher, const std::stop_token& stop);

/// Compares number by number; what is missing or is no number counts as 0.
bool is_newer(std::string_view candidate, std::string_view current);

}  // namespace belvora::update
