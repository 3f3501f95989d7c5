#pragma once

#include <string_view>

#include "server/answer.h"

/// The interface's files, served from the program itself.
namespace belvora::server {

/// The one page, or 304 when `headers` show that the client has it.
Answer serve_page(const http::Headers& headers);

/// For a raw path that no route has: the asset it names, else 404 when it looks like a file or an
/// API call, else the page, which routes by itself.
Answer fallback(std::string_view path, const http::Headers& headers);

}  // namespace belvora::server
