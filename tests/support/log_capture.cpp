/*
 * Gathers log events of every level in one string under a lock, by way of a sink that is installed
 * while the capture lives.
 */
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include "logging/log.h"
#include "util/locked.h"

namespace belvora::test {

struct LogCapture::Lines final : logging::Sink {
  [[nodiscard]] bool wants(logging::Level, std::string_view) const override { return true; }
  void write(logging::Level, std::string_view target, std::string_view event) override {
    text.with([&](std::string& all) { all += fmt::format("{}: {}\n", target, event); });
  }

  util::Locked<std::string> text;
};

LogCapture::LogCapture() : lines_(std::make_shared<Lines>()) {
  EXPECT_TRUE(logging::install_sink(lines_, logging::Level::kTrace));
}

LogCapture::~LogCapture() {
  // Removed before the text is read, so that the printout comes after the last captured event.
  logging::remove_sink();
  if (testing::Test::HasFailure()) fmt::print("The log:\n{}", text());
}

std::string LogCapture::text() const {
  return lines_->text.get();
}

}  // namespace belvora::test
