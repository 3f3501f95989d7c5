#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system.h"

namespace belvora::test {

/// Sets an environment variable, or unsets it, while it lives. Use it before threads start.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value)
      : name_(name), before_(platform::environment(name)) {
    assign(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { assign(before_); }

 private:
  void assign(const std::optional<std::string>& value) const {
    value ? setenv(name_, value->c_str(), 1) : unsetenv(name_);
  }

  const char* name_;
  std::optional<std::string> before_;
};

}  // namespace belvora::test
