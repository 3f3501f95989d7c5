#pragma once

#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/cents.h"
#include "util/date.h"
#include "util/result.h"
#include "util/text.h"
#include "util/words.h"

/// Reports an event under the module's own target (`belvora::store`), from any thread:
///
///     BV_WARN("could not read the calendar", {"region", region}, {"error", result.error()});
///
/// An event that the filter drops evaluates none of its arguments.
#define BV_TRACE(...) BV_LOG(kTrace, BV_LOG_TARGET, __VA_ARGS__)
#define BV_DEBUG(...) BV_LOG(kDebug, BV_LOG_TARGET, __VA_ARGS__)
#define BV_INFO(...) BV_LOG(kInfo, BV_LOG_TARGET, __VA_ARGS__)
#define BV_WARN(...) BV_LOG(kWarn, BV_LOG_TARGET, __VA_ARGS__)
#define BV_ERROR(...) BV_LOG(kError, BV_LOG_TARGET, __VA_ARGS__)

/// The same under another target.
#define BV_LOG(level, target, message, ...)                                                       \
  do {                                                                                            \
    if (::belvora::logging::enabled(::belvora::logging::Level::level, target)) {                  \
      ::belvora::logging::emit(::belvora::logging::Level::level, target, message, {__VA_ARGS__}); \
    }                                                                                             \
  } while (false)

namespace belvora::logging {

enum class Level { kTrace, kDebug, kInfo, kWarn, kError, kOff };

/// Marks a text to be written without quotes.
struct Display {
  std::string_view text;
};

/// A named value of an event. Texts are quoted; errors (with their whole chain), paths, dates,
/// words, numbers and truth values are written as they are.
struct Field {
  template <typename T>
  Field(std::string_view field_name, const T& value) : name(field_name), text(render(value)) {}

  std::string_view name;
  std::string text;

 private:
  template <typename T>
  static std::string render(const T& value) {
    if constexpr (std::convertible_to<const T&, std::string_view>) {
      return util::quote(value);
    } else if constexpr (std::same_as<T, Display>) {
      return std::string(value.text);
    } else if constexpr (std::same_as<T, Error>) {
      return value.chain();
    } else if constexpr (std::same_as<T, Cents>) {
      return render(value.value);
    } else if constexpr (util::Worded<T>) {
      return std::string(util::word_of(value));
    } else if constexpr (requires { value.native(); }) {
      return value.string();
    } else if constexpr (requires { value.has_value(); }) {
      return value ? render(*value) : "none";
    } else {
      return fmt::format("{}", value);
    }
  }
};

/// Where events go. Both calls come from any thread and must not block.
class Sink {
 public:
  virtual ~Sink() = default;
  [[nodiscard]] virtual bool wants(Level level, std::string_view target) const = 0;
  /// `text` is the message and its fields, on one line.
  virtual void write(Level level, std::string_view target, std::string_view text) = 0;
};

/// Makes `sink` the process's sink; it is never asked about events below `least`. False when
/// there is one already. Without a sink every event is dropped.
bool install_sink(std::shared_ptr<Sink> sink, Level least);
/// When this returns, no thread uses the sink any more.
void remove_sink();

bool enabled(Level level, std::string_view target);
void emit(Level level, std::string_view target, std::string_view message,
          std::initializer_list<Field> fields);

}  // namespace belvora::logging
