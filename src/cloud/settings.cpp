/*
 * Fetches and saves the client's settings document through `Platform::request`. Both functions
 * pick out the one status with a meaning of its own before they call `check_status`, and parse
 * what is left as JSON.
 */
#include "cloud/settings.h"

#include "util/text.h"

namespace belvora::cloud {
namespace {

template <typename T>
Outcome<T> read_body(const net::Answer& answer) {
  auto read = json::from_text<T>(answer.body);
  if (!read) return failed(read.error().chain());
  return *std::move(read);
}

}  // namespace

Task<Outcome<std::optional<SettingsAnswer>>> fetch_settings(const Platform& platform,
                                                            std::optional<std::string> have) {
  Request request{.path = "/api/settings",
                  .headers = {"Accept: application/json"},
                  .timeout = platform.timeouts().settings};
  if (have) request.path += "?have=" + util::percent_encode(*have);
  const net::Answer answer = BV_CO_TRY(co_await platform.request(std::move(request)));
  // Has to come before the parsing: `check_status` accepts 204, and its empty body would then fail
  // as JSON.
  if (answer.status == 204) co_return std::nullopt;
  BV_CO_TRY(check_status(answer));
  co_return read_body<SettingsAnswer>(answer);
}

Task<Outcome<std::variant<Saved, SettingsAnswer>>> save_settings(const Platform& platform,
                                                                 SaveSettings save) {
  Request request{.method = "PUT",
                  .path = "/api/settings",
                  .headers = {"Content-Type: application/json", "Accept: application/json"},
                  .body = json::to_text(save),
                  .timeout = platform.timeouts().settings};
  const net::Answer answer = BV_CO_TRY(co_await platform.request(std::move(request)));
  // A conflict is a result and not an error: its body tells what the platform holds instead.
  // `check_status` would turn it into a failure and lose that.
  if (answer.status == 409) co_return read_body<SettingsAnswer>(answer);
  BV_CO_TRY(check_status(answer));
  co_return read_body<Saved>(answer);
}

}  // namespace belvora::cloud
