/*
 * Names the new thread, then runs the body on it. The catch sits inside the thread function
 * because an exception leaving it would end the process through `std::terminate`.
 */
#include "runtime/thread.h"

#include "logging/log.h"
#include "platform/thread.h"
#include "runtime/task.h"

namespace belvora::runtime {

std::jthread start_thread(std::string name, std::move_only_function<void(std::stop_token)> body) {
  return std::jthread(
      [name = std::move(name), body = std::move(body)](std::stop_token stop) mutable {
        platform::name_this_thread(name);
        try {
          body(std::move(stop));
        } catch (...) {
          BV_ERROR("panic", {"thread", name}, {"payload", describe(std::current_exception())});
        }
      });
}

}  // namespace belvora::runtime
