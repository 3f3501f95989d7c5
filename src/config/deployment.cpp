/*
 * Reads deployment.toml and opens the platform token in it. A token found in the clear is sealed
 * within the file as a side effect of opening it, which is why opening needs the folder as well as
 * the Deployment. The file is edited as text where possible and written anew only where that
 * fails.
 */
#include "config/deployment.h"

#include "config/toml_reader.h"
#include "config/toml_writer.h"
#include "json/codec.h"
#include "logging/log.h"
#include "platform/files.h"
#include "util/text.h"

namespace belvora::config {
namespace {

constexpr std::string_view kFileName = "deployment.toml";
constexpr std::string_view kSealedPrefix = "sealed:";

void tidy_address(std::string& address) {
  address = std::string(util::trim(address));
  while (address.ends_with('/')) address.pop_back();
}

// Every reading of the file passes through here, so addresses are trimmed the same way each time
// and two results can be compared.
Result<Deployment> deployment_in(std::string_view text) {
  const json::Node root = BV_TRY(parse_toml(text));
  auto read = BV_TRY(json::from_node<Deployment>(root, json::Origin::kToml));
  for (std::string& address : read.platform_urls) tidy_address(address);
  for (auto* address : {&read.booking_url, &read.openholidays_url, &read.nager_url}) {
    tidy_address(*address);
  }
  return read;
}

/// `text` with another token. Only the token's line changes, so that comments stay, unless the old
/// token is spread over several.
Result<std::string> with_token(std::string_view text, const std::string& token) {
  Deployment wanted = BV_TRY(deployment_in(text));
  wanted.platform_token = token;

  const json::Node root = BV_TRY(parse_toml(text));
  if (const json::Node* old = find_key(root, "platform_token")) {
    const std::string line = fmt::format("platform_token = \"{}\"", token);
    auto lines = util::split(text, '\n');
    lines.at(old->position.line - 1) = line;
    std::string edited = util::join(lines, "\n");
    // The edit counts only if it reads back as exactly the wanted settings. Replacing the first
    // line of a token that spans several leaves its remainder behind, which fails this test and
    // leads to the full rewrite below.
    if (const auto read = deployment_in(edited); read && *read == wanted) return edited;
  }
  TomlWriter writer;
  json::write(writer, wanted);
  return std::move(writer).take();
}

Result<> seal_in_place(const std::filesystem::path& file, std::string_view token,
                       const secret::Sealer& sealer) {
  // Sealing comes before the file is read or written, so without a key the file stays untouched.
  const auto sealed = sealer.seal(token);
  if (!sealed) return fail("there is no key to seal it with");
  const std::string text = BV_TRY(platform::read_file(file));
  const std::string edited = BV_TRY(with_token(text, std::string(kSealedPrefix) + *sealed));
  return platform::write_atomically(file, edited);
}

}  // namespace

Result<Deployment> read_deployment(const std::filesystem::path& folder) {
  const auto text = platform::read_file(folder / kFileName);
  // Only a missing file means defaults; one that exists but cannot be read or parsed is an error.
  if (!text && platform::is_not_found(text.error())) return Deployment{};
  auto read = text ? deployment_in(*text) : fail(text.error());
  return BV_TRY(std::move(read), "reading {}", kFileName);
}

std::optional<std::string> open_platform_token(const std::filesystem::path& folder,
                                               const Deployment& deployment,
                                               const secret::Sealer& sealer) {
  auto token = deployment.platform_token;
  if (!token || !util::has_text(*token)) return std::nullopt;

  // The prefix alone tells a sealed token from a clear one. If sealing fails, the clear token is
  // still returned and the next call tries again.
  if (token->starts_with(kSealedPrefix)) {
    token = sealer.unseal(token->substr(kSealedPrefix.size()));
  } else if (const auto sealed = seal_in_place(folder / kFileName, *token, sealer); !sealed) {
    BV_WARN("the platform token could not be sealed in deployment.toml", {"error", sealed.error()});
  }
  if (!token) {
    // Only the unsealing branch can have emptied the token, since a missing or blank one returned
    // earlier.
    BV_WARN("the platform token cannot be unsealed here; enter it in deployment.toml again");
  } else if (token->find_first_of(std::string_view("\r\n\0", 3)) != token->npos) {
    BV_WARN("the platform token holds a line break and is not used");
    token.reset();
  }
  return token;
}

}  // namespace belvora::config
