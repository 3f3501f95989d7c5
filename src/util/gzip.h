#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/result.h"

namespace belvora::util {

/// One gzip member at the default level, whose header names no time, file or system.
std::string gzip(std::string_view bytes);

/// The content of the first member of `packed`. Fails when that is damaged or cut off, and with
/// "more than {cap} bytes" as soon as it grows past `cap`.
Result<std::string> gunzip(std::string_view packed, std::size_t cap);

}  // namespace belvora::util
