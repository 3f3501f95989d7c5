/*
 * Reads pricing rules for the client and hands out the manual on how to write them. The manual is
 * served as Markdown, with a description of one hotel appended on request, or written to the
 * downloads folder and shown in the file manager. Work that may touch the store or the disk runs
 * through runtime::blocking or read_wrapper.
 */
#include "config/settings_in_effect.h"
#include "config/strategy/read_rules.h"
#include "engine/engine.h"
#include "engine/rule/manual/manual.h"
#include "json/value.h"
#include "logging/log.h"
#include "platform/downloads.h"
#include "platform/files.h"
#include "server/query.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"

namespace belvora::server {
namespace {

namespace fs = std::filesystem;
using engine::rule::rule_manual;

Task<Answer> read_rules(const ServerState& state, const Request& request) {
  const auto settings = state.settings.snapshot();
  // The town's areas may have to be read from the store.
  auto headers = co_await runtime::blocking(
      [&] { return config::strategy::read_rules(request.body, settings->market, state.town); });
  // A rule that cannot be read is the client's to correct, so the whole chain of errors goes back
  // as a bad request.
  if (!headers) co_return bad_request(headers.error().chain());
  co_return json_text_response(*std::move(headers));
}

Task<Answer> get_manual(const ServerState& state, const Request& request) {
  http::Response response{
      .headers = {{"content-type", "text/markdown; charset=utf-8"}, {"cache-control", "no-store"}},
      .body = http::Body::of_static(rule_manual())};
  if (const auto house = query_param(request.query, "hotel")) {
    const auto settings = state.settings.snapshot();
    const auto describe = [&] { return state.engine.describe_property(*settings, *house); };
    const auto excerpt =
        BV_CO_TRY(co_await read_wrapper("describing the hotel for its rule", describe));
    // The static text cannot be extended in place, so manual and excerpt are joined in a new
    // string that the response owns.
    response.body = http::Body(std::string(rule_manual()) + excerpt);
  }
  co_return response;
}

/// The plain name again when every numbered one is taken too.
fs::path free_manual_path(const fs::path& folder) {
  constexpr std::string_view kStem = "Belvora-Preisregeln";
  constexpr int kLastNumber = 999;
  fs::path plain = folder / fmt::format("{}.md", kStem);
  if (!platform::is_present(plain)) return plain;
  // Counting starts at 2, as the plain name stands for the first: with "Belvora-Preisregeln.md"
  // present, "Belvora-Preisregeln (2).md" is tried next, up to 999.
  for (int number = 2; number <= kLastNumber; ++number) {
    fs::path numbered = folder / fmt::format("{} ({}).md", kStem, number);
    if (!platform::is_present(numbered)) return numbered;
  }
  return plain;
}

// Blocks on the file system, so save_manual calls it through read_wrapper. A missing folder or a
// failed write ends it with an error.
Result<fs::path> download_manual() {
  const auto folder = platform::downloads_folder();
  if (!folder) return fail("Der Ordner „Downloads“ ist nicht zu finden.");
  fs::path path = free_manual_path(*folder);
  const std::string name = util::lossy_utf8(path.string());
  BV_TRY(platform::write_atomically(path, rule_manual()), "writing {}", name);
  // The file is already written here, so failing to show it is only logged and the path is still
  // returned.
  if (const auto shown = platform::show_in_file_manager(path); !shown) {
    BV_WARN("could not show the file in the file manager", {"path", name},
            {"error", shown.error().chain()});
  }
  return path;
}

Task<Answer> save_manual(const ServerState&, const Request&) {
  const auto path = BV_CO_TRY(
      co_await read_wrapper("saving the rules' documentation", [] { return download_manual(); }));
  const auto text = [](const fs::path& part) { return util::lossy_utf8(part.string()); };
  // `folder` is the last part of the parent path only: for /data/Downloads/a.md it is "Downloads",
  // while `path` stays complete.
  co_return json_response(json::Value{{"path", text(path)},
                                      {"name", text(path.filename())},
                                      {"folder", text(path.parent_path().filename())}});
}

}  // namespace

void add_rule_routes(Routes& routes) {
  routes.post("/api/rules/read", Takes::kBytes, read_rules);
  routes.get("/api/strategy/doc", get_manual);
  routes.post("/api/strategy/doc/save", Takes::kNothing, save_manual);
}

}  // namespace belvora::server
