#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace belvora::json {

/// Takes a document piece by piece. Inside an object, `key` comes before each value.
class Writer {
 public:
  virtual ~Writer() = default;

  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void integer(std::int64_t value) = 0;
  virtual void natural(std::uint64_t value) = 0;
  /// Always a float, also when whole; null when not finite.
  virtual void real(double value) = 0;
  virtual void string(std::string_view value) = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void begin_object() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void end_object() = 0;
};

/// Writes compact JSON in the order given. It escapes only the quote, the backslash and
/// characters below U+0020, and replaces what is not UTF-8.
class TextWriter final : public Writer {
 public:
  void null() override;
  void boolean(bool value) override;
  void integer(std::int64_t value) override;
  void natural(std::uint64_t value) override;
  void real(double value) override;
  void string(std::string_view value) override;
  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void key(std::string_view name) override;
  void end_object() override;

  [[nodiscard]] std::string take() && { return std::move(text_); }

 private:
  void token(std::string_view text);

  std::string text_;
  bool after_value_ = false;
};

}  // namespace belvora::json
