#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "json/value.h"
#include "runtime/runtime.h"
#include "util/result.h"

/// Web views that are never shown and are driven by DevTools methods.
///
/// Everything here belongs to one thread, the only worker of the loop given to `open_runtime`: all
/// calls are made there, and all handlers run there.
namespace belvora::platform::views {

struct Size {
  int width;
  int height;
};

/// Destroying it closes the page, and no event handler runs afterwards.
class View {
 public:
  using Completion = std::move_only_function<void(Result<json::Value>)>;
  using EventHandler = std::move_only_function<void(json::Value params)>;

  virtual ~View() = default;

  /// `done` runs exactly once, with an error when the view closes or is lost first.
  virtual void call(std::string method, json::Value params, Completion done) = 0;
  /// One handler for each event. It must not destroy the view.
  virtual void subscribe(std::string event, EventHandler handler) = 0;
  /// `handler` runs when the page crashes, closes itself or loses its process. It may destroy the
  /// view.
  virtual void on_lost(std::move_only_function<void()> handler) = 0;
};

/// The cookies, cache and processes of one profile folder. Its views are lost when it is destroyed.
class Environment {
 public:
  virtual ~Environment() = default;

  /// A view of "about:blank". Works again after views were lost.
  virtual Task<Result<std::unique_ptr<View>>> create_view(Size size) = 0;
};

/// Outlives its environments and the tasks of its loop.
class ViewRuntime {
 public:
  virtual ~ViewRuntime() = default;

  virtual Task<Result<std::string>> version() = 0;
  /// Everyone who asks for one folder shares its environment.
  virtual std::shared_ptr<Environment> open_environment(const std::filesystem::path& folder) = 0;
};

/// Starts nothing yet. Shutting `loop` down ends every process behind the views.
std::unique_ptr<ViewRuntime> open_runtime(runtime::Runtime& loop);

}  // namespace belvora::platform::views
