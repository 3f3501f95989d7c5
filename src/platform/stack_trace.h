#pragma once

#include <string>

namespace belvora::platform {

/// The calling thread's frames, innermost first, each as its file and an offset in it.
std::string stack_trace();

}  // namespace belvora::platform
