/*
 * Prints amounts, dates and errors readably in failed expectations, and holds the waiting and date
 * helpers that tests share.
 */
#include "support/testing.h"

#include <thread>

namespace belvora {

void PrintTo(Cents amount, std::ostream* out) {
  *out << amount.value << "_ct";
}

void PrintTo(Date date, std::ostream* out) {
  *out << date.text();
}

void PrintTo(const Error& error, std::ostream* out) {
  *out << error.chain();
}

bool test::eventually(const std::function<bool()>& holds, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    // The deadline counts only after a failed try, so `holds` is asked at least once even with a
    // limit of zero.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

Date operator""_date(const char* text, std::size_t length) {
  return util::parse_date({text, length}).value();
}

}  // namespace belvora
