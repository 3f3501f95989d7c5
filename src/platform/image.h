#pragma once

#include <cstdint>
#include <vector>

namespace belvora::platform {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

/// A square picture.
struct Image {
  int size = 0;
  /// Row by row from the top: red, green, blue and alpha of each pixel, not premultiplied.
  std::vector<std::uint8_t> rgba;
};

}  // namespace belvora::platform
