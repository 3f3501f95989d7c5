/*
 * Brings category codes into one form and tests them against a hotel's own set; both sides of the
 * test take the same conversion.
 */
#include "pms/category.h"

#include <utf8proc.h>

#include "util/text.h"

namespace belvora::pms {

std::string category_key(std::string_view code) {
  std::string key;
  for (auto rest = util::trim(code); !rest.empty();) {
    const char32_t letter = util::pop_char(rest);
    if (letter == U'ß') {
      key += "SS";  // As a browser raises it, which reads the codes.
    } else {
      const auto raised = utf8proc_toupper(static_cast<utf8proc_int32_t>(letter));
      util::append_char(key, static_cast<char32_t>(raised));
    }
  }
  return key;
}

Scope::Scope(const std::vector<std::string>& codes) : keys_(std::in_place) {
  for (const auto& code : codes) keys_->insert(category_key(code));
}

bool Scope::contains(std::string_view code) const {
  // No set at all means the whole account; a scope made from an empty list holds an empty set and
  // contains nothing.
  return !keys_ || keys_->contains(category_key(code));
}

}  // namespace belvora::pms
