#pragma once

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "json/value.h"
#include "platform/process.h"

namespace belvora::test {

/// One stand-in of a running sandbox; sandbox/README.md tells its seed, switches and state. Every
/// call blocks, and throws when the stand-in refuses it.
class StandIn {
 public:
  explicit StandIn(std::vector<std::string> urls) : urls_(std::move(urls)) {}

  /// Base addresses, without a final slash.
  [[nodiscard]] const std::string& url() const { return urls_.front(); }
  [[nodiscard]] const std::vector<std::string>& urls() const { return urls_; }

  void seed(const json::Value& content) const;
  void switches(const json::Value& changed) const;
  void reset() const;
  [[nodiscard]] json::Value state() const;

 private:
  std::vector<std::string> urls_;
};

/// Runs the named stand-ins ("gastrix", "platform", "holidays", "booking") while it lives:
///
///     Sandbox sandbox({"gastrix"});
///     sandbox["gastrix"].switches({{"lose_first_price", true}});
class Sandbox {
 public:
  explicit Sandbox(std::initializer_list<std::string> names);

  const StandIn& operator[](const std::string& name) const { return stand_ins_.at(name); }

 private:
  platform::Child node_;
  std::jthread complaints_;
  std::map<std::string, StandIn> stand_ins_;
};

}  // namespace belvora::test
