#pragma once

#include <exception>
#include <memory>

#include <glib-object.h>

#include "logging/log.h"
#include "util/result.h"

namespace belvora::platform::desktop {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

/// One reference to a GObject.
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

/// Receives the error of a GLib call.
class CallError {
 public:
  CallError() = default;
  CallError(const CallError&) = delete;
  CallError& operator=(const CallError&) = delete;
  ~CallError() { g_clear_error(&error_); }

  GError** out() { return &error_; }
  /// Only after the call has failed.
  [[nodiscard]] Error get() const { return Error(error_->message); }

 private:
  GError* error_ = nullptr;
};

/// Runs the program's code from a C callback, which no exception may leave.
void guarded(auto&& work) noexcept {
  try {
    work();
  } catch (const std::exception& bug) {
    BV_LOG(kError, "belvora::platform::desktop", "a callback ended in an exception",
           {"error", bug.what()});
  }
}

/// Connects a lambda without captures, whose last parameter receives `data`.
void connect(gpointer object, const char* signal, auto handler, gpointer data) {
  g_signal_connect(object, signal, G_CALLBACK(+handler), data);
}

}  // namespace belvora::platform::desktop
