/*
 * Implements the views on top of `Chromium`. The runtime keeps one `Folder` per path, whose
 * environment starts a browser when the first view is asked for and a new one after the last has
 * ended. `open_page` creates a page, and `ChromiumView` attaches to it and then sends its calls
 * through that session. Views and the browser's task share ownership of the `Chromium`, while the
 * environment's destructor ends it and so loses its views.
 */
#include "platform/views/views.h"

#include <map>

#include "json/value.h"
#include "platform/views/linux/chromium.h"
#include "util/text.h"

namespace belvora::platform::views {
namespace {

// Covers more than the page itself: commands queue while an earlier browser on the folder exits
// and the new one starts.
constexpr auto kCreateTimeout = std::chrono::seconds(30);
constexpr auto kVersionTimeout = std::chrono::seconds(10);

class ChromiumView final : public View, private Chromium::Listener {
 public:
  ChromiumView(std::shared_ptr<Chromium> chromium, std::string target)
      : chromium_(std::move(chromium)), target_(std::move(target)) {}

  ~ChromiumView() override {
    // Forgetting comes first, so the outstanding calls fail and no event reaches a view being
    // destroyed. A view that lost its session skips this. The page is closed through the browser's
    // own session, which also works when `attach` failed.
    if (session_) chromium_->forget(*session_);
    chromium_->call("", "Target.closeTarget", {{"targetId", target_}}, [](Result<json::Value>) {});
  }

  Task<Result<>> attach(Size size) {
    // With `flatten`, messages of the page carry a `sessionId` at their top level, which is what
    // `Chromium::call` writes and `Chromium::receive` looks up.
    const json::Value attachment{{"targetId", target_}, {"flatten", true}};
    const auto attached =
        BV_CO_TRY(co_await chromium_->request("", "Target.attachToTarget", attachment));
    session_ = json::member_as<std::string>(attached, "sessionId");
    if (!session_) co_return fail("the new page has no session");
    chromium_->listen(*session_, *this);

    // A headless window keeps room for a frame, so its size is not the page's.
    const json::Value metrics{{"width", size.width},
                              {"height", size.height},
                              {"deviceScaleFactor", 1},
                              {"mobile", false}};
    BV_CO_TRY(
        co_await chromium_->request(*session_, "Emulation.setDeviceMetricsOverride", metrics));
    co_return Result<>();
  }

  void call(std::string method, json::Value params, Completion done) override {
    if (!session_) return done(fail("the view was closed"));
    chromium_->call(*session_, std::move(method), std::move(params), std::move(done));
  }
  void subscribe(std::string event, EventHandler handler) override {
    handlers_[std::move(event)] = std::move(handler);
  }
  void on_lost(std::move_only_function<void()> handler) override { lost_ = std::move(handler); }

 private:
  void on_event(const std::string& method, json::Value params) override {
    const auto found = handlers_.find(method);
    if (found != handlers_.end()) found->second(std::move(params));
  }
  void on_session_lost() override {
    // The session is cleared first, so calls made by the handler fail at once and the destructor
    // has nothing to forget. The handler is moved out of `lost_` because it may destroy this view,
    // and with it the member, while it runs.
    session_.reset();
    if (auto handler = std::exchange(lost_, nullptr)) handler();
  }

  std::shared_ptr<Chromium> chromium_;
  std::string target_;
  std::optional<std::string> session_;
  std::map<std::string, EventHandler> handlers_;
  std::move_only_function<void()> lost_;
};

Task<Result<std::unique_ptr<View>>> open_page(std::shared_ptr<Chromium> chromium, Size size) {
  // In a window of its own, because a tab behind another has its timers slowed down.
  const json::Value page{{"url", "about:blank"}, {"newWindow", true}};
  const auto created = BV_CO_TRY(co_await chromium->request("", "Target.createTarget", page));
  const auto target = json::member_as<std::string>(created, "targetId");
  if (!target) co_return fail("the new page has no target");
  // The view exists before it is attached, so a failure in `attach` destroys it and thereby closes
  // the page just created.
  auto view = std::make_unique<ChromiumView>(std::move(chromium), *target);
  BV_CO_TRY(co_await view->attach(size));
  co_return view;
}

class ChromiumEnvironment final : public Environment {
 public:
  ChromiumEnvironment(runtime::Runtime& loop, std::filesystem::path folder,
                      runtime::TaskHandle& last_run)
      : loop_(loop), folder_(std::move(folder)), last_run_(last_run) {}
  ~ChromiumEnvironment() override {
    if (chromium_) chromium_->end(Error("the view was closed"));
  }

  Task<Result<std::unique_ptr<View>>> create_view(Size size) override {
    if (!chromium_ || chromium_->has_ended()) start();
    // The outer optional is empty on a timeout; the inner result carries the error of `open_page`.
    auto view = co_await runtime::with_timeout(kCreateTimeout, open_page(chromium_, size));
    if (!view) co_return fail("the views' browser did not answer");
    co_return *std::move(view);
  }

 private:
  /// A second Chromium on a folder exits at once, so each waits for the end of the one before it.
  void start() {
    chromium_ = std::make_shared<Chromium>();
    // `before` copies the old handle before the assignment replaces it, so the runs on a folder
    // form a chain: the third joins the second, which joined the first. All captures are copies
    // because the environment may be gone while the task still runs.
    last_run_ = loop_.spawn("views-browser",
                            [before = last_run_, chromium = chromium_, folder = folder_] -> Task<> {
                              co_await before.join();
                              co_await chromium->run(folder);
                            });
  }

  runtime::Runtime& loop_;
  std::filesystem::path folder_;
  runtime::TaskHandle& last_run_;
  std::shared_ptr<Chromium> chromium_;
};

/// From a line such as "Chromium 120.0.6099.71 built on Debian".
Result<std::string> read_version(const std::stop_token& stop) {
  constexpr int kStandardOutput = 1;
  const Command command{
      .program = BV_TRY(view_program()), .arguments = {"--version"}, .channels = {kStandardOutput}};
  Child child = BV_TRY(Child::start(command));
  const std::string line = BV_TRY(child.take_channel(kStandardOutput).read(stop));
  for (const auto word : util::split_words(line)) {
    // The first word that begins with a digit is the version: in the line above, "Chromium" is
    // passed over and "120.0.6099.71" returned.
    if (util::is_digit(word.front())) return std::string(word);
  }
  return fail("{} names no version", command.program.string());
}

class ChromiumRuntime final : public ViewRuntime {
 public:
  explicit ChromiumRuntime(runtime::Runtime& loop) : loop_(loop) {}

  Task<Result<std::string>> version() override {
    auto version = co_await runtime::with_timeout(kVersionTimeout, runtime::blocking(read_version));
    if (!version) co_return fail("the views' browser did not answer");
    co_return *std::move(version);
  }

  std::shared_ptr<Environment> open_environment(const std::filesystem::path& path) override {
    // The entry outlives its environment, which is held only weakly. A later environment on the
    // same folder thus finds `last_run` and waits for the earlier process. Environments keep a
    // reference to that handle, which stays valid because map nodes do not move.
    Folder& folder = folders_[path];
    auto environment = folder.environment.lock();
    if (!environment) {
      environment = std::make_shared<ChromiumEnvironment>(loop_, path, folder.last_run);
      folder.environment = environment;
    }
    return environment;
  }

 private:
  struct Folder {
    std::weak_ptr<Environment> environment;
    runtime::TaskHandle last_run;
  };

  runtime::Runtime& loop_;
  std::map<std::filesystem::path, Folder> folders_;
};

}  // namespace

std::unique_ptr<ViewRuntime> open_runtime(runtime::Runtime& loop) {
  return std::make_unique<ChromiumRuntime>(loop);
}

}  // namespace belvora::platform::views
