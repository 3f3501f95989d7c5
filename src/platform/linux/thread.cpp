/*
 * Names the calling thread through pthreads, cutting the name to the 15 bytes Linux accepts.
 */
#include "platform/thread.h"

#include <string>

#include <pthread.h>

namespace belvora::platform {

void name_this_thread(std::string_view name) {
  constexpr std::size_t kLongestName = 15;
  pthread_setname_np(pthread_self(), std::string(name.substr(0, kLongestName)).c_str());
}

}  // namespace belvora::platform
