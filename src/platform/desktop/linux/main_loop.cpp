/*
 * Runs GLib's default main context and feeds it work from other threads. post() queues a function
 * and adds one idle source for it, and each source takes one function from the front, on the
 * thread that runs the loop. The mutex guards the queue and the end flag; quit() sets the flag and
 * drops what is still queued.
 */
#include "platform/desktop/main_loop.h"

#include <csignal>
#include <deque>
#include <mutex>

#include <glib-unix.h>

#include "platform/desktop/linux/glib.h"

namespace belvora::platform::desktop {

struct MainLoop::Impl {
  /// Empty when there is nothing to do.
  std::function<void()> take() {
    // The lock ends with this call, so the work runs without it and may itself call post().
    const std::lock_guard lock(mutex);
    if (queue.empty()) return {};
    auto work = std::move(queue.front());
    queue.pop_front();
    return work;
  }

  static gboolean do_posted_work(gpointer self) {
    if (const auto work = static_cast<Impl*>(self)->take()) guarded(work);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_signal(gpointer self) {
    guarded(static_cast<Impl*>(self)->asked_to_end);
    return G_SOURCE_CONTINUE;
  }

  std::function<void()> asked_to_end;
  std::mutex mutex;
  std::deque<std::function<void()>> queue;
  /// Written by the main thread, under the lock.
  bool ended = false;
};

MainLoop::MainLoop(std::function<void()> asked_to_end) : impl_(std::make_unique<Impl>()) {
  impl_->asked_to_end = std::move(asked_to_end);
  for (const int signal : {SIGTERM, SIGINT})
    g_unix_signal_add(signal, Impl::on_signal, impl_.get());
}

MainLoop::~MainLoop() {
  // Each call removes one source. Those of the signals and of undone posts all hold a bare pointer
  // to impl_.
  while (g_source_remove_by_user_data(impl_.get()) != FALSE) {
  }
}

bool MainLoop::post(std::function<void()> work) {
  const std::lock_guard lock(impl_->mutex);
  if (impl_->ended) return false;
  impl_->queue.push_back(std::move(work));
  g_idle_add_full(G_PRIORITY_DEFAULT, Impl::do_posted_work, impl_.get(), nullptr);
  return true;
}

void MainLoop::run() {
  while (!impl_->ended) g_main_context_iteration(nullptr, TRUE);
}

void MainLoop::quit() {
  const std::lock_guard lock(impl_->mutex);
  impl_->ended = true;
  impl_->queue.clear();
}

}  // namespace belvora::platform::desktop
