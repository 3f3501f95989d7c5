/*
 * Keeps a product's autostart entry as a desktop file in the user's configuration folder: writes
 * it, reads the program back from it and removes it. Writing escapes the program's path in two
 * layers and reading undoes them in reverse, so a change to one side needs its counterpart on the
 * other. Nothing is cached, so a change made by the desktop shows at the next read.
 */
#include "platform/autostart.h"

#include "platform/files.h"
#include "platform/system.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

namespace fs = std::filesystem;

Result<fs::path> entry_file(std::string_view product) {
  const UserFolders folders = BV_TRY(user_folders());
  return folders.config / "autostart" / (util::ascii_lower(product) + ".desktop");
}

/// The value of `key` in the main group of a desktop entry, still escaped.
std::string_view value_of(std::string_view entry, std::string_view key) {
  bool in_main_group = false;
  for (const std::string_view line : util::split_lines(entry)) {
    // Each group header switches the search on or off, so the same key in a later group is passed
    // over.
    if (line.starts_with('[')) in_main_group = util::trim(line) == "[Desktop Entry]";
    const std::size_t equals = line.find('=');
    if (in_main_group && equals != line.npos && util::trim(line.substr(0, equals)) == key) {
      return util::trim(line.substr(equals + 1));
    }
  }
  return {};
}

// An Exec value is escaped twice: as a quoted argument, and then as any text of the file.

std::string exec_value(const fs::path& program) {
  std::string argument;
  for (const char c : program.string()) {
    if (std::string_view("\"`$\\").contains(c)) argument += '\\';
    if (c == '%') argument += '%';
    argument += c;
  }
  // Backslashes are doubled first, or the one that stands for a line break would be doubled too.
  // /opt/a$b is /opt/a\$b as an argument and "/opt/a\\$b" in the file.
  return '"' + util::replace_all(util::replace_all(argument, "\\", "\\\\"), "\n", "\\n") + '"';
}

std::string unescape_text(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const bool escape = value[i] == '\\' && i + 1 < value.size();
    const std::size_t known = escape ? std::string_view("sntr\\").find(value[i + 1]) : value.npos;
    // The two strings match by position. An unknown escape such as \$ keeps its backslash, which
    // first_argument then takes off.
    text += known == value.npos ? value[i] : " \n\t\r\\"[known];
    if (known != value.npos) ++i;
  }
  return text;
}

std::string first_argument(std::string_view command) {
  const bool quoted = command.starts_with('"');
  std::string argument;
  for (std::size_t i = quoted ? 1 : 0; i < command.size(); ++i) {
    if (command[i] == (quoted ? '"' : ' ')) break;
    // The character after a backslash is taken as it is, so an escaped quote does not end the
    // argument.
    if (command[i] == '\\' && i + 1 < command.size()) ++i;
    argument += command[i];
  }
  return util::replace_all(argument, "%%", "%");
}

}  // namespace

std::optional<fs::path> autostart_program(std::string_view product) {
  const auto file = entry_file(product);
  // An unreadable file counts as an empty entry, which names no program.
  const std::string entry = file ? read_file(*file).value_or("") : "";
  const std::string program = first_argument(unescape_text(value_of(entry, "Exec")));
  if (program.empty() || value_of(entry, "Hidden") == "true" ||
      value_of(entry, "X-GNOME-Autostart-enabled") == "false") {
    return std::nullopt;
  }
  return program;
}

Result<> write_autostart(std::string_view product, const fs::path& program) {
  const fs::path file = BV_TRY(entry_file(product));
  // The atomic write puts its temporary file beside the final one, so the folder must exist first.
  BV_TRY(create_private_folder(file.parent_path()));
  return write_atomically(
      file, fmt::format("[Desktop Entry]\nType=Application\nName={}\nExec={}\nTerminal=false\n",
                        product, exec_value(program)));
}

Result<> remove_autostart(std::string_view product) {
  const fs::path file = BV_TRY(entry_file(product));
  std::error_code error;
  // A file that is already gone is no error here, so removing twice succeeds.
  fs::remove(file, error);
  if (error) return fail(to_error(error));
  return {};
}

}  // namespace belvora::platform
