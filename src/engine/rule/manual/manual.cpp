/*
 * Joins the embedded chapters once, on the first call, and returns views of that one static
 * string.
 */
#include "engine/rule/manual/manual.h"

#include <string>

#include "engine/rule/manual/chapters.embedded.h"
#include "util/text.h"

namespace belvora::engine::rule {

std::string_view rule_manual() {
  static const std::string kText = [] {
    std::string text;
    for (const auto& chapter : manual::chapters::files()) {
      if (!text.empty()) text += '\n';
      text += chapter.bytes;
    }
    // Chapters must hold bare line feeds: a CRLF would become CR CR LF.
    return util::replace_all(text, "\n", "\r\n");
  }();
  return kText;
}

}  // namespace belvora::engine::rule
