/*
 * Installs a requested update, from the user's request to the restart. The request is checked and
 * recorded under the state lock, then a background task waits for running work to finish,
 * downloads the program, checks its signature, waits once more and replaces the program. Each step
 * reports its phase through the shared state. Failures of the task, returned or thrown, meet in
 * `install`, which cleans up and shows the reason; success ends in quitting.
 */
#include <algorithm>

#include "logging/log.h"
#include "net/request.h"
#include "update/program_file.h"
#include "update/updater.h"

namespace belvora::update {
namespace {

constexpr int kAttempts = 3;
// 200 MiB, the limit whatever size the manifest states.
constexpr std::uint64_t kLargestProgram = 200 * 1024 * 1024;

/// The address that delivered the manifest, then the others.
std::vector<std::string> download_bases(const std::string& source,
                                        std::vector<std::string> others) {
  // For the source "a/" and the others "a" and "b//" the result is "a", "b": the slashes go first,
  // so that both spellings of an address count as one.
  others.insert(others.begin(), source);
  std::vector<std::string> bases;
  for (std::string& base : others) {
    base.erase(base.find_last_not_of('/') + 1);
    if (std::ranges::find(bases, base) == bases.end()) bases.push_back(base);
  }
  return bases;
}

}  // namespace

Result<> Updater::install_requested() {
  // The checks and the change of phase share one lock, so two requests at the same moment cannot
  // both start from the old phase. The release is copied out, and the task does not depend on what
  // the state holds later.
  const Release release = BV_TRY(state_.with([&](State& state) -> Result<Release> {
    if (!state.release || is_installing(state.status.phase)) {
      return fail("Es gibt gerade nichts zu installieren.");
    }
    if (!installation_.installable) {
      return fail("Eine Entwicklungsversion aktualisiert sich nicht selbst.");
    }
    context_.signals.update_under_way = true;
    state.status.phase = UpdatePhase::kWaiting;
    state.status.message.reset();
    state.status.received = 0;
    return *state.release;
  }));
  changed_.bump();
  BV_INFO("update requested", {"version", release.manifest.version});
  context_.runtime.spawn("update-install", install(release));
  return {};
}

// Replaces the message too, so the text of an earlier phase does not linger.
void Updater::enter(UpdatePhase phase, std::optional<std::string> message) {
  change([&](State& state) {
    state.status.phase = phase;
    state.status.message = std::move(message);
  });
}

// Takes the release by value because the task outlives the request; `fetch_and_replace` can then
// refer to the copy held here.
Task<> Updater::install(Release release) {
  const auto outcome = co_await runtime::catching(fetch_and_replace(release));
  // The outer result tells of an exception, the inner one of an error that was returned; both must
  // be good.
  if (outcome && *outcome) {
    BV_INFO("update installed; the new version takes over", {"version", release.manifest.version});
    context_.quit();
    co_return;
  }
  const std::string failure = outcome ? outcome->error().chain() : outcome.error().text;
  BV_WARN("the update did not install", {"error", logging::Display{failure}});
  // The file goes before `kFailed` is shown, so this removal cannot hit the download of a new
  // attempt.
  co_await runtime::blocking([this] {
    std::error_code ignored;
    std::filesystem::remove(download_path(installation_.program), ignored);
  });
  context_.signals.update_under_way = false;
  enter(UpdatePhase::kFailed, failure);
}

Task<Result<>> Updater::fetch_and_replace(const Release& release) {
  // The result is not kept, so other work may start again during the download.
  BV_CO_TRY(co_await wait_for_quiet());

  enter(UpdatePhase::kDownloading);
  BV_CO_TRY(co_await download(release));

  enter(UpdatePhase::kChecking);
  // Comes before `replace_and_start`, so a file whose signature fails is never put in place.
  BV_CO_TRY(co_await runtime::blocking([&] {
    return verify_signature(download_path(installation_.program), release.manifest,
                            *installation_.build.publisher);
  }));

  // The user may have begun a transfer during the download, and the restart must not cut it off.
  Quiet quiet = BV_CO_TRY(co_await wait_for_quiet());
  enter(UpdatePhase::kRestarting);
  BV_CO_TRY(co_await runtime::blocking(
      [this] { return replace_and_start(installation_.program, installation_.build.version); }));
  // Moved into the updater so that the hold outlasts this coroutine and no transfer starts before
  // the program has quit.
  quiet_ = std::move(quiet);
  co_return Result<>();
}

Task<Result<Updater::Quiet>> Updater::wait_for_quiet() {
  auto& signals = context_.signals;
  const auto deadline = std::chrono::steady_clock::now() + waits_.for_work;
  while (true) {
    // Looked at first, so that waiting for a collection never shows as a running transfer.
    if (!signals.collection_running.is_set()) {
      // Both are needed. If the collection cannot be taken, `quiet` ends with this block, so the
      // transfer is not held during the sleep.
      Quiet quiet{.transfer = signals.transfer_busy.try_take()};
      if (quiet.transfer) quiet.collection = signals.collection_running.try_take();
      if (quiet.collection) co_return quiet;
    }
    // Tested after the look, so at least one look is made however short the wait.
    if (std::chrono::steady_clock::now() > deadline) {
      co_return fail(
          "Die laufende Übertragung wurde nicht fertig. Bitte später noch einmal versuchen.");
    }
    const auto* work =
        signals.transfer_busy.is_set() ? "Übertragung an das Hotelprogramm" : "Preiserfassung";
    enter(UpdatePhase::kWaiting, fmt::format("Wartet, bis die laufende {} fertig ist …", work));
    co_await runtime::sleep_for(waits_.between_looks);
  }
}

// A round tries each address once, and the pause comes only between rounds. With two addresses
// that makes at most six downloads; the message at the end carries the error of the last one.
Task<Result<>> Updater::download(const Release& release) {
  std::string last_error;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (attempt > 1) {
      enter(UpdatePhase::kDownloading,
            fmt::format("{} Neuer Versuch ({} von {}) …", last_error, attempt, kAttempts));
      co_await runtime::sleep_for(waits_.between_downloads);
    }
    for (const auto& base : download_bases(release.source, context_.base_urls)) {
      const auto downloaded = co_await download_from(base, release.manifest);
      if (downloaded) co_return downloaded;
      last_error = downloaded.error().chain();
      BV_WARN("the download did not complete", {"attempt", attempt}, {"address", base},
              {"error", downloaded.error()});
    }
  }
  co_return fail("{} Bitte später noch einmal versuchen, oder die neue Version von {} laden.",
                 last_error, context_.base_urls.front());
}

Task<Result<>> Updater::download_from(const std::string& base, const Manifest& manifest) {
  const auto report_progress = [this](std::uint64_t received) {
    change([&](State& state) { state.status.received = received; });
  };
  // Starts from zero, so the progress of a failed address does not remain on show.
  report_progress(0);
  const net::Download wanted{.url = base + manifest.path,
                             .file = download_path(installation_.program),
                             .cap = std::min(manifest.bytes, kLargestProgram),
                             .on_progress = report_progress};
  const int status = BV_CO_TRY(
      co_await runtime::blocking([&](std::stop_token stop) { return net::download(wanted, stop); }),
      "Der Download von {} ist abgebrochen", base);
  // A broken connection has already returned above; here the server did answer, and anything but
  // 200 is not the program.
  if (status != 200) co_return fail("{} hat den Download mit {} beantwortet.", base, status);
  co_return Result<>();
}

}  // namespace belvora::update
