/*
 * Defines the version text once, as a compile-time constant its includers share.
 */
#pragma once

#include <string_view>

namespace belvora {

inline constexpr std::string_view kVersion = "1.40.2";

}  // namespace belvora
