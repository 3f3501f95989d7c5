#include "platform/process_signal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/linux/errors.h"

namespace belvora::platform {
namespace {

/// A datagram socket after `attach` (bind or connect) to `file`. An address holds only 107 bytes,
/// so it names the folder by a descriptor.
Result<Handle> socket_at(const std::filesystem::path& file, auto attach) {
  const Handle folder(open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return system_failure();
  sockaddr_un address{.sun_family = AF_UNIX};
  const auto name = fmt::format("/proc/self/fd/{}/{}", folder.native(), file.filename().string());
  if (name.size() >= sizeof address.sun_path) return system_failure(ENAMETOOLONG);
  name.copy(address.sun_path, name.size());

  Handle end(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!end || attach(end.native(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return system_failure();
  }
  return end;
}

}  // namespace

Result<Channel> listen_for_signals(const std::filesystem::path& file) {
  unlink(file.c_str());
  return Channel(BV_TRY(socket_at(file, bind)));
}

Result<> send_signal(const std::filesystem::path& file) {
  const Handle end = BV_TRY(socket_at(file, connect));
  // A listener whose queue is full has been told often enough.
  if (send(end.native(), "!", 1, MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN) {
    return system_failure();
  }
  return {};
}

}  // namespace belvora::platform
