#pragma once

#include <cerrno>
#include <system_error>

#include "platform/files.h"

namespace belvora::platform {

/// The failure of the system call just made, or the one that `number` names.
inline std::unexpected<Error> system_failure(int number = errno) {
  return fail(to_error({number, std::generic_category()}));
}

/// The result of `call`, repeated for as long as a signal interrupts it.
auto uninterrupted(auto call) {
  while (true) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace belvora::platform
