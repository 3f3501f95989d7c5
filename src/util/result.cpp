/*
 * Builds the phrases of an error: the constructor puts the cause first, and context appends to a
 * copy, leaving the original as it was.
 */
#include "util/result.h"

namespace belvora {

Error::Error(std::string cause, int code) : phrases_{std::move(cause)}, code_(code) {}

Error Error::context(std::string phrase) const {
  Error wrapped = *this;
  wrapped.phrases_.push_back(std::move(phrase));
  return wrapped;
}

std::string Error::chain() const {
  std::string text = message();
  // Starts one before the last phrase, which message() has already given; with a cause alone the
  // loop does not run.
  for (auto phrase = phrases_.rbegin() + 1; phrase != phrases_.rend(); ++phrase) {
    text.append(": ").append(*phrase);
  }
  return text;
}

}  // namespace belvora
