#pragma once

#include <string>
#include <string_view>

#include "server/http/message.h"

namespace belvora::server {

/// Random, unless BV_TOKEN gives a usable one.
std::string make_token();

/// Whether `request` may go on: it carries `token`, or asks for a kind of file that the page loads
/// by itself. A `t` in the query goes before the header `x-bv-token`.
bool token_filter(const http::Request& request, std::string_view token);

}  // namespace belvora::server
