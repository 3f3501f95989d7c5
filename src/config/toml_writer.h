#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/writer.h"

namespace belvora::config {

/// Writes a record as a TOML document, in its declared order: nested records and maps become
/// tables, and a value that is none is left out. In each record the plain values must come before
/// the tables, and lists may hold plain values only.
class TomlWriter final : public json::Writer {
 public:
  void null() override {}
  void boolean(bool value) override;
  void integer(std::int64_t value) override;
  /// Held within TOML's signed 64 bits, so that the document reads back.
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
  void put(std::string value);
  void write_due_header();

  std::string text_;
  std::string key_;
  /// The keys of the open tables; the first is the root's, which has none.
  std::vector<std::string> path_;
  /// A table that holds only tables needs no header, so a header waits for the first value.
  bool header_due_ = false;
  bool in_list_ = false;
  std::vector<std::string> list_;
};

}  // namespace belvora::config
