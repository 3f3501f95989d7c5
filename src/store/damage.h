#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string_view>
#include <thread>

#include "store/store.h"
#include "util/clock.h"
#include "util/result.h"

/// A damaged database must neither stop the program for good nor vanish. A check after every start
/// leaves a marker when it finds damage; the next start then looks again before it trusts the file.
namespace belvora::store {

inline constexpr std::chrono::seconds kDbCheckDelay{30};

/// False when opening or checking failed for a reason outside the file: it is busy, forbidden or
/// on a full disk, memory ran out, or the check was interrupted.
bool is_damage(const Error& error);

std::filesystem::path path_with_suffix(std::filesystem::path path, std::string_view suffix);
std::filesystem::path damage_marker_path(const std::filesystem::path& database);

/// Opens the store, creating its folder. A damaged file is moved aside with its log, under a name
/// stamped by `clock`, and an empty one takes its place.
Result<std::unique_ptr<Store>> open_with_recovery(const std::filesystem::path& database,
                                                  const util::Clock& clock);

/// Checks the file on a connection of its own, logs the outcome and leaves the marker on damage.
void run_db_check(const std::filesystem::path& database, const std::stop_token& stop);

/// `run_db_check` on the thread `bv-db-check`, after `delay`. Destroying the result interrupts the
/// check and waits for it, which must happen before the final checkpoint.
[[nodiscard]] std::jthread start_db_check(std::filesystem::path database,
                                          std::chrono::milliseconds delay = kDbCheckDelay);

}  // namespace belvora::store
