/*
 * Answers requests for the web interface from files embedded in the program. A raw path is first
 * reduced to a relative name, then looked up by exact match, and paths that name no file fall back
 * to the page. Each asset goes out with an entity tag, so a client that already holds it gets a
 * 304 without the bytes.
 */
#include "server/assets.h"

#include <algorithm>
#include <array>

#include "logging/log.h"
#include "server/query.h"
#include "server/web/interface.embedded.h"

namespace belvora::server {
namespace {

// Each entry has its only dot in front, so none is the ending of another and their order does not
// matter: "a.json" does not end with ".js".
constexpr auto kContentTypes = std::to_array<std::pair<std::string_view, std::string_view>>({
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".map", "application/json; charset=utf-8"},
    {".webmanifest", "application/manifest+json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
});

std::string_view content_type(std::string_view path) {
  const std::string name = util::ascii_lower(path);
  for (const auto& [extension, type] : kContentTypes) {
    if (name.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

const util::EmbeddedFile* find_asset(std::string_view path) {
  const auto files = web::interface::files();
  const auto found = std::ranges::find(files, path, &util::EmbeddedFile::path);
  return found == files.end() ? nullptr : &*found;
}

// `If-None-Match` may hold `*` or a list, and compares weakly: `W/"ab", "cd"` matches both `"ab"`
// and `"cd"`. A missing header reads as empty text and matches no tag.
bool client_has(const http::Headers& headers, std::string_view etag) {
  const auto held = util::trim(http::find_ascii_header(headers, "If-None-Match").value_or(""));
  return held == "*" || std::ranges::any_of(util::split(held, ','), [&](std::string_view tag) {
           tag = util::trim(tag);
           while (tag.starts_with("W/")) tag.remove_prefix(2);
           return tag == etag;
         });
}

Answer serve_asset(std::string_view path, const http::Headers& headers) {
  const auto* asset = find_asset(path);
  if (!asset) {
    BV_DEBUG("asset not found", {"asset", path});
    return not_found(fmt::format("no such asset {}", path));
  }
  const std::string etag = util::quote(asset->sha256.substr(0, 32));
  // `no-cache` lets the client store the file but makes it ask again before each use, so changed
  // content shows at once.
  http::Headers validators{{"ETag", etag}, {"Cache-Control", "no-cache"}};
  if (client_has(headers, etag)) return http::Response{.status = 304, .headers = validators};
  validators.emplace_back("Content-Type", content_type(path));
  return http::Response{200, std::move(validators), http::Body::of_static(asset->bytes)};
}

/// The relative file name in a raw path; none when it is empty or tries to lead elsewhere.
std::optional<std::string> asset_name(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  // Decoding has to come before the check: `%2e%2e%5cx` becomes `..\x`, then `../x`, and is
  // refused for its first part. Checked raw, it would look like one plain name.
  const std::string name = util::replace_all(percent_decode(path), "\\", "/");
  const auto is_odd = [](std::string_view part) {
    return part.empty() || part == "." || part == ".." || part.contains(':') || part.contains('\0');
  };
  if (std::ranges::any_of(util::split(name, '/'), is_odd)) return std::nullopt;
  return name;
}

}  // namespace

Answer serve_page(const http::Headers& headers) {
  return serve_asset("index.html", headers);
}

Answer fallback(std::string_view path, const http::Headers& headers) {
  // Tested first, so an unknown endpoint gets a 404 and not the page.
  if (path.starts_with("/api/")) return not_found(fmt::format("unknown endpoint {}", path));
  const auto name = asset_name(path);
  const bool names_file = path.contains('.');
  // With a dot, a missing asset is a 404: "/app.js" never yields the page. Without one, the asset
  // must exist to be served, so "/settings" falls through to the page when there is none. "/" has
  // no name and gets the page too.
  if (name && (names_file || find_asset(*name))) return serve_asset(*name, headers);
  // Reached with a dot only when `asset_name` refused the path, as for "/../x".
  if (names_file) return not_found(fmt::format("no such asset {}", path));
  return serve_page(headers);
}

}  // namespace belvora::server
