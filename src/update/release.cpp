/*
 * Fetches a signed release manifest and decides whether one version is newer than another. For
 * each address, ask gets the JSON answer and hands its envelope to open_manifest, which parses the
 * fields only after verify_envelope has accepted the signature. A failure at one address leads on
 * to the next one. No state is kept between calls.
 */
#include "update/release.h"

#include <algorithm>

#include "json/value.h"
#include "net/request.h"
#include "util/ed25519.h"
#include "util/encoding.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::update {
namespace {

struct Answer {
  std::string manifest;

  static constexpr auto fields() {
    return json::record("Answer", json::required("manifest", &Answer::manifest));
  }
};

// Parsing only proves that the required fields are there; this checks their values. A SHA-256 in
// hex has 64 digits, and the path needs its leading slash because it is relative to a platform
// address.
bool is_sound(const Manifest& manifest) {
  return manifest.v == 1 && manifest.kind == "release" && util::has_text(manifest.version) &&
         manifest.bytes > 0 && manifest.sha256.size() == 64 && manifest.path.starts_with('/');
}

Result<Manifest> open_manifest(std::string_view envelope, const Publisher& publisher) {
  auto manifest = json::from_text<Manifest>(BV_TRY(verify_envelope(envelope, publisher)));
  if (!manifest || !is_sound(*manifest)) return fail("not a manifest");
  return manifest;
}

Result<Release> ask(const std::string& base, const Publisher& publisher,
                    const std::stop_token& stop) {
  // The address goes into each error here, so that the caller can tell which one failed.
  const auto reply = BV_TRY(net::get_json(base + "/api/release", stop), "{}", base);
  if (reply.status != 200) return fail("{} answered {}", base, reply.status);
  const auto answer = json::from_text<Answer>(reply.body);
  if (!answer) return fail("{} sent no manifest", base);
  auto manifest = BV_TRY(open_manifest(answer->manifest, publisher),
                         "{} sent a manifest that is not genuine", base);
  return Release{std::move(manifest), base};
}

/// Without the zeros at its end, so that lists compare as versions do.
std::vector<std::uint64_t> parse_version(std::string_view text) {
  text = util::trim(text);
  // Drops a leading "v". For a text of nothing but such letters the search gives npos, which min
  // turns into the full length.
  text.remove_prefix(std::min(text.find_first_not_of("vV"), text.size()));
  std::vector<std::uint64_t> numbers;
  // "v1.10.0" becomes {1, 10}, which is greater than {1, 9}, although as text it would sort before
  // it. "1.x.3" becomes {1, 0, 3}, so an odd piece keeps its position.
  for (const auto piece : util::split(text, '.')) {
    numbers.push_back(util::parse_number<std::uint64_t>(piece).value_or(0));
  }
  while (!numbers.empty() && numbers.back() == 0) numbers.pop_back();
  return numbers;
}

}  // namespace

Result<std::string> verify_envelope(std::string_view envelope, const Publisher& publisher) {
  const auto parts = util::split(util::trim(envelope), '.');
  if (parts.size() != 2 || parts[0].empty()) return fail("not a payload and a signature");

  auto payload = util::from_base64url(parts[0]);
  if (!payload) return fail("the payload is not base64url");
  // Read before the signature is checked, but only to compare the key's name; the payload isn't
  // returned until the signature matches. Text that is no JSON ends up as a missing "kid".
  const auto key_id = json::member_as<std::string>(json::parse(*payload).value_or(nullptr), "kid");
  if (!key_id) return fail("the payload names no key");
  if (*key_id != publisher.key_id || !util::is_ed25519_key(publisher.public_key)) {
    return fail("signed by a key this program does not know");
  }

  const auto signature = util::from_base64url(parts[1]);
  if (!signature || signature->size() != util::kEd25519SignatureSize) {
    return fail("the signature is not 64 bytes of base64url");
  }
  // The signature covers the publisher's context followed by the payload as it was sent, still in
  // base64url. Verifying the decoded bytes would reject genuine envelopes.
  if (!util::ed25519_verify(publisher.public_key, publisher.context + std::string(parts[0]),
                            *signature)) {
    return fail("the signature does not match");
  }
  return *std::move(payload);
}

Result<Release> fetch_release_manifest(std::span<const std::string> base_urls,
                                       const Publisher& publisher, const std::stop_token& stop) {
  // This error stays only when `base_urls` is empty; otherwise each attempt overwrites it.
  Result<Release> release = fail("no address to ask");
  for (const auto& base : base_urls) {
    release = ask(base, publisher, stop);
    if (release) break;
  }
  return release;
}

bool is_newer(std::string_view candidate, std::string_view current) {
  // Vectors compare element by element and a shorter one is less if it is a prefix: {1, 2} is
  // below {1, 2, 1}. Equal versions are not newer.
  return parse_version(candidate) > parse_version(current);
}

}  // namespace belvora::update
