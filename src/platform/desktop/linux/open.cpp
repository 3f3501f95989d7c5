#include "platform/desktop/open.h"

#include <array>

#include <unistd.h>

#include "platform/desktop/linux/glib.h"
#include "platform/process.h"

namespace belvora::platform::desktop {
namespace {

using Failed = std::function<void(const Error&)>;

void on_opener_ended(GPid /*opener*/, gint status, gpointer failed) {
  CallError error;
  if (g_spawn_check_wait_status(status, error.out()) != FALSE) return;
  guarded([&] { (*static_cast<Failed*>(failed))(error.get().context("running xdg-open")); });
}

Result<GPid> start_opener(const std::filesystem::path& path) {
  const auto opener = find_program("xdg-open");
  if (!opener) return fail("xdg-open is not installed");
  std::string program = opener->string();
  // Absolute, so that it is taken neither for an option nor for an address.
  std::error_code ignored;
  std::string target = std::filesystem::absolute(path, ignored).string();
  std::array<char*, 3> argv{program.data(), target.data(), nullptr};

  const auto flags = static_cast<GSpawnFlags>(  // NOLINT(*EnumCastOutOfRange): a set of flags
      G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  // In a session of its own, the browser outlives a Ctrl-C that is meant for this program.
  const auto detach = [](gpointer) { setsid(); };
  GPid id = 0;
  CallError error;
  if (g_spawn_async(nullptr, argv.data(), nullptr, flags, detach, nullptr, &id, error.out()) == 0) {
    return fail(error.get());
  }
  return id;
}

}  // namespace

void open_with_default_program(const std::filesystem::path& path, Failed failed) {
  const auto opener = start_opener(path);
  if (!opener) {
    failed(opener.error());
    return;
  }
  g_child_watch_add_full(G_PRIORITY_DEFAULT, *opener, on_opener_ended,
                         new Failed(std::move(failed)),
                         [](gpointer held) { delete static_cast<Failed*>(held); });
}

}  // namespace belvora::platform::desktop
