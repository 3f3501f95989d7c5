#pragma once

#include "model/severity.h"
#include "platform/image.h"

/// The program's icon: a white crown on a rounded tile in the colour of the status.
namespace belvora::icon {

platform::Colour status_colour(model::Severity severity);

/// `size` is held between 8 and 256 pixels.
platform::Image draw(int size, platform::Colour tile);

}  // namespace belvora::icon
