/*
 * Reads and writes this computer's own settings as TOML and holds their last known state. load
 * passes the text to from_text, which accepts a purely local file as well as one with the whole
 * settings; a file that fails is put aside and defaults stand in. Saving runs the other way:
 * SettingsFile::save changes a copy, to_toml writes it through a temporary file, and only then
 * does the copy become the held state.
 */
#include "config/local/settings_file.h"

#include <algorithm>
#include <system_error>

#include "config/settle.h"
#include "config/toml_reader.h"
#include "config/toml_writer.h"
#include "json/codec.h"
#include "logging/log.h"
#include "platform/files.h"

namespace belvora::config::local {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader =
    "# Belvora: was nur zu diesem Computer gehört - Fenster, Browser, die Zugänge zum "
    "Hotelprogramm.\n"
    "# Alle anderen Einstellungen gelten für jeden Computer des Kunden gleich und werden "
    "gemeinsam gespeichert.\n\n";
constexpr std::string_view kReading = "reading config.toml";

// One of these keys is enough. None of them is a field of LocalConfig, so text from to_text does
// not match.
bool holds_whole_settings(const json::Node& root) {
  return std::ranges::any_of(
      util::words("hotels", "market", "pricing", "pms", "collection", "config_version"),
      [&](std::string_view key) { return find_key(root, key) != nullptr; });
}

Result<Loaded> read_legacy(const json::Node& root) {
  Config legacy = BV_TRY(json::from_node<Config>(root, json::Origin::kToml));
  // Settled first, so that own_part and legacy are drawn from the same settled values and house
  // ids.
  settle_config(legacy);
  return Loaded{own_part(legacy), legacy};
}

/// Where the file is kept now; empty when it could not be kept.
fs::path keep_aside(const fs::path& path, const util::CivilTime& now) {
  constexpr int kMostNames = 100;
  const std::string stem =
      fmt::format("{}.invalid-{:04}{:02}{:02}-{:02}{:02}{:02}", path.string(), now.date.year(),
                  now.date.month(), now.date.day(), now.hour, now.minute, now.second);
  for (int attempt = 0; attempt < kMostNames; ++attempt) {
    // The first try uses the bare time, later ones add "-1" up to "-99", so a file kept earlier in
    // the same second is not overwritten.
    const fs::path kept = attempt == 0 ? stem : fmt::format("{}-{}", stem, attempt);
    if (platform::is_present(kept)) continue;
    std::error_code error;
    fs::rename(path, kept, error);
    // Where renaming fails a copy may still work; the original then stays at its path.
    if (error) fs::copy_file(path, kept, error);
    return error ? fs::path() : kept;
  }
  return {};
}

}  // namespace

Result<Loaded> from_text(std::string_view text) {
  const json::Node root = BV_TRY(parse_toml(text), kReading);
  if (holds_whole_settings(root)) return read_legacy(root);
  auto own = BV_TRY(json::from_node<LocalConfig>(root, json::Origin::kToml), kReading);
  return Loaded{.own = std::move(own)};
}

std::string to_text(const LocalConfig& own) {
  TomlWriter writer;
  json::write(writer, own);
  return std::string(kHeader) + std::move(writer).take();
}

Loaded load(const fs::path& path, const util::Clock& clock) {
  const auto text = platform::read_file(path);
  if (!text && platform::is_not_found(text.error())) return {};
  auto loaded = text ? from_text(*text) : fail(text.error().context(std::string(kReading)));
  if (loaded) return *std::move(loaded);

  const fs::path kept = keep_aside(path, clock.now_vienna());
  BV_ERROR("config.toml is not valid; the file is kept aside and this computer's defaults are used",
           {"error", loaded.error()}, {"kept", kept});
  return {};
}

Result<> to_toml(const LocalConfig& own, const fs::path& path) {
  // If this fails, so does the write, with the better message.
  std::ignore = platform::create_private_folder(path.parent_path());
  // config.toml gives config.toml.tmp in the same folder, so a write that breaks off leaves the
  // old file as it was.
  const fs::path temporary = fs::path(path).replace_extension("toml.tmp");
  BV_TRY(platform::write_private_file(temporary, to_text(own)),
         "writing the temporary config.toml");
  BV_TRY(platform::replace_file(temporary, path), "replacing config.toml");
  return {};
}

Result<> SettingsFile::save(const std::function<void(LocalConfig&)>& change) {
  return held_.with([&](LocalConfig& held) -> Result<> {
    // Working on a copy leaves the held state untouched when writing fails, and lets an unchanged
    // result skip the write.
    LocalConfig changed = held;
    change(changed);
    if (changed == held) return {};
    BV_TRY(to_toml(changed, path_), "writing config.toml");
    held = std::move(changed);
    return {};
  });
}

}  // namespace belvora::config::local
