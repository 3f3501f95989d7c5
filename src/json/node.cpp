/*
 * Parses JSON text into a tree of nodes that know their line and column. The nlohmann parser pulls
 * characters through TrackingIterator, which moves the builder's one position along, and reports
 * what it finds to TreeBuilder. Values go to the slot that next_slot picks, and `open_` is the
 * stack of containers still being filled. A handler that returns false ends the parse, and parse
 * then joins `failure_` with the position reached.
 */
#include "json/node.h"

#include <iterator>

#include <nlohmann/json.hpp>

namespace belvora::json {
namespace {

/// Walks a text and keeps the position of the character read last, which the parser does not tell.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* at, Position& position) : at_(at), position_(&position) {}

  reference operator*() const {
    // The parser would take a NUL for the end of the text and accept whatever follows it.
    static constexpr char kForbidden = '\x01';
    // JSON allows no raw \x01, inside a string or out, so a NUL makes the parse fail wherever it
    // stands.
    return *at_ == '\0' ? kForbidden : *at_;
  }
  TrackingIterator& operator++() {
    if (*at_++ == '\n') {
      *position_ = {.line = position_->line + 1, .column = 0};
    } else {
      ++position_->column;
    }
    return *this;
  }
  bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  // Shared by all copies of the iterator, so it moves on whichever copy the parser advances.
  Position* position_;
};

/// What went wrong according to the parser, less its numbering and the input that it quotes.
std::string_view reason_in(std::string_view message) {
  if (message.contains("number overflow")) return "number out of range";
  if (message.ends_with("expected end of input")) return "trailing characters";
  // "... while parsing value - invalid literal; last read: 'nux'" becomes "invalid literal".
  if (const auto start = message.find(" - "); start != message.npos)
    message.remove_prefix(start + 3);
  return message.substr(0, message.find("; last read"));
}

class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  Result<Node> parse(std::string_view text) && {
    const TrackingIterator begin(text.data(), position_);
    const TrackingIterator end(text.data() + text.size(), position_);
    if (nlohmann::json::sax_parse(begin, end, this)) return std::move(root_);
    return fail("{} at line {} column {}", failure_, position_.line, position_.column);
  }

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(std::int64_t value) override {
    // Numbers from 0 up are kept unsigned whichever handler they come through, so the signed form
    // always means a negative one.
    return value < 0 ? add(value) : add(static_cast<std::uint64_t>(value));
  }
  bool number_unsigned(std::uint64_t value) override { return add(value); }
  bool number_float(double value, const std::string&) override { return add(value); }
  bool string(std::string& value) override { return add(std::move(value)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Node::Object()); }
  bool start_array(std::size_t) override { return open(Node::Array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(std::string& name) override {
    // The member is added without its value; next_slot finds it as the last one when the value
    // arrives.
    std::get<Node::Object>(open_.back()->value).push_back({.key = std::move(name)});
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::json::exception& error) override {
    // reason_in returns a view into the exception's text, so it is copied here while the exception
    // lives.
    failure_ = reason_in(error.what());
    return false;
  }

 private:
  Node& next_slot() {
    if (open_.empty()) return root_;
    if (auto* array = std::get_if<Node::Array>(&open_.back()->value)) return array->emplace_back();
    return std::get<Node::Object>(open_.back()->value).back().value;
  }

  bool add(auto value) {
    next_slot() = {std::move(value), position_};
    return true;
  }

  bool open(auto container) {
    if (open_.size() == kMaxDepth) {
      failure_ = "recursion limit exceeded";
      return false;
    }
    // The pointers stay good although the containers are growing vectors: only the innermost open
    // one gains elements, and its parent gains none until it is closed and popped.
    open_.push_back(&(next_slot() = {std::move(container), position_}));
    return true;
  }

  bool close() {
    // A container ends up with the position of its closing bracket, not of its opening one.
    open_.back()->position = position_;
    open_.pop_back();
    return true;
  }

  Node root_;
  std::vector<Node*> open_;
  Position position_{.line = 1, .column = 0};
  std::string failure_;
};

}  // namespace

Result<Node> parse_node(std::string_view text) {
  return TreeBuilder().parse(text);
}

}  // namespace belvora::json
