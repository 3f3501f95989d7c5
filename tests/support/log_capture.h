#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace belvora::test {

/// Collects every log event while it lives. A failing test prints them.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();

  /// One "target: message fields" a line.
  [[nodiscard]] std::string text() const;
  [[nodiscard]] bool contains(std::string_view part) const { return text().contains(part); }

 private:
  struct Lines;
  std::shared_ptr<Lines> lines_;
};

}  // namespace belvora::test
