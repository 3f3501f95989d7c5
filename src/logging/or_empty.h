#pragma once

#include <string_view>
#include <utility>

#include "logging/log.h"
#include "util/result.h"

/// What `read` holds; when it failed, the empty value, and `warning` with the error logged under
/// the module's own target. A field may go before the error:
///
///     BV_OR_EMPTY(queries::digest_rows(db, key, today), "could not read the digest", {"hotel",
///     key})
#define BV_OR_EMPTY(read, ...) ::belvora::logging::or_empty(read, BV_LOG_TARGET, __VA_ARGS__)

namespace belvora::logging {

template <typename T>
T or_empty(Result<T> read, std::string_view target, std::string_view warning) {
  if (read) return *std::move(read);
  BV_LOG(kWarn, target, warning, {"error", read.error()});
  return T{};
}

template <typename T>
T or_empty(Result<T> read, std::string_view target, std::string_view warning, const Field& about) {
  if (read) return *std::move(read);
  BV_LOG(kWarn, target, warning, about, {"error", read.error()});
  return T{};
}

}  // namespace belvora::logging
