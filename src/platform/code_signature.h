#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace belvora::platform {

/// The name of whoever signed the program file `bytes`. Fails unless the file carries a signature
/// that `public_key` (Ed25519) confirms for exactly these contents and this name.
Result<std::string> verified_signer(std::string_view bytes, std::string_view public_key);

}  // namespace belvora::platform
