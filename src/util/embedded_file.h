#pragma once

#include <string_view>

namespace belvora::util {

/// A file that the build put into the program (`bv_embed` in cmake/modules.cmake).
struct EmbeddedFile {
  std::string_view path;
  std::string_view bytes;
  std::string_view sha256;  ///< Lower-case hexadecimal.
};

}  // namespace belvora::util
