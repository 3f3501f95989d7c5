/*
 * Answers questions about the user and the machine: folders, program path, computer name,
 * identity, rights and display. The lookups go through their sources in order of preference and
 * take the first usable answer, from environment variables to the user database or system files.
 * Nothing is kept between calls, so a changed environment shows at once.
 */
#include "platform/system.h"

#include <array>
#include <climits>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include "platform/files.h"
#include "util/crypto.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

namespace fs = std::filesystem;

/// The XDG rules ignore a folder that is empty or relative.
std::optional<fs::path> folder_in(const char* variable) {
  const fs::path folder = environment(variable).value_or("");
  return folder.is_absolute() ? std::optional(folder) : std::nullopt;
}

std::optional<fs::path> home_folder() {
  if (auto home = folder_in("HOME")) return home;
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 16 * 1024> texts{};
  // The strings of `entry` lie in `texts`, so the folder must be copied into a path before this
  // returns. `found` stays null when the user has no entry.
  getpwuid_r(geteuid(), &entry, texts.data(), texts.size(), &found);
  if (found == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return found->pw_dir;
}

Result<fs::path> xdg_folder(const char* variable, const char* below_home) {
  // Without XDG_CONFIG_HOME, a home of /home/user gives /home/user/.config.
  if (auto folder = folder_in(variable)) return *folder;
  if (auto home = home_folder()) return *home / below_home;
  return fail("this user has no home folder");
}

std::optional<std::string> host_name() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  // A name that is cut short may lack its end, so the last byte is held back and stays zero.
  if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return std::nullopt;
  return util::lossy_utf8(name.data());
}

std::optional<std::string> machine_id() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    const auto id = read_file(file);
    // A blank file is passed over like a missing one, or machines with blank files would share an
    // identity.
    if (id && util::has_text(*id)) return std::string(util::trim(*id));
  }
  return host_name();
}

/// The same path for every spelling of a folder.
fs::path real_folder(const fs::path& folder) {
  std::error_code error;
  // The added dot makes /data and /data/ alike, and links are resolved. A folder that does not
  // exist keeps its spelling.
  const fs::path real = fs::canonical(folder / ".", error);
  return error ? folder : real;
}

}  // namespace

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  // Copied at once, as a later change of the environment may invalidate the pointer. A variable
  // set to nothing gives an empty text, not none.
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

Result<UserFolders> user_folders() {
  UserFolders folders;
  folders.data = BV_TRY(xdg_folder("XDG_DATA_HOME", ".local/share"));
  folders.config = BV_TRY(xdg_folder("XDG_CONFIG_HOME", ".config"));
  return folders;
}

Result<fs::path> own_program() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return fail(to_error(error));
  return program;
}

std::string computer_name() {
  for (const char* variable : {"COMPUTERNAME", "HOSTNAME"}) {
    if (auto name = environment(variable); name && util::is_utf8(*name)) return *name;
  }
  return host_name().value_or("Computer");
}

std::optional<std::string> machine_identity(const fs::path& data_folder) {
  constexpr std::size_t kDigits = 32;
  const auto id = machine_id();
  if (!id) return std::nullopt;
  // The same machine and folder give the same 32 of the hash's 64 digits, so any change to this
  // format changes each identity.
  return util::sha256_hex(fmt::format("belvora\n{}\n{}", *id, real_folder(data_folder).string()))
      .substr(0, kDigits);
}

bool is_root() {
  return geteuid() == 0;
}

bool has_display() {
  // A variable that is set but empty counts as no display.
  return !environment("DISPLAY").value_or("").empty() ||
         !environment("WAYLAND_DISPLAY").value_or("").empty();
}

}  // namespace belvora::platform
