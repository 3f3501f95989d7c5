#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/platform.h"
#include "json/fields.h"
#include "model/observation.h"
#include "signals/stop_counter.h"

/// The market reads that the reading computer keeps on the platform for the others.
namespace belvora::cloud {

/// The platform keeps the latest read of each night, number of guests and set.
struct ReadRef {
  Date night;
  std::uint8_t guests = 2;
  /// Names the houses that were read.
  std::string set;
  /// As the reading computer wrote it.
  std::string read_at;

  bool operator==(const ReadRef&) const = default;
  static constexpr auto fields() {
    using json::required;
    return json::record("ReadRef", required("night", &ReadRef::night),
                        required("guests", &ReadRef::guests), required("set", &ReadRef::set),
                        required("read_at", &ReadRef::read_at));
  }
};

/// A listing of kept reads.
struct Answer {
  std::vector<ReadRef> reads;
  /// The `since` of a later listing that is to go on from here.
  std::string next;

  static constexpr auto fields() {
    return json::record("Answer", json::required("reads", &Answer::reads),
                        json::required("next", &Answer::next));
  }
};

/// Compact JSON in one gzip member.
std::string encode_read(const model::ReadResult& read);
/// Refuses what unpacks to more than any read is.
Result<model::ReadResult> decode_read(std::string_view packed);

std::string read_path(const ReadRef& ref, bool with_read_at);

/// Whether the platform kept the read; it does not when it has a later one.
Task<Outcome<bool>> put_read(const Platform& platform, ReadRef ref, model::ReadResult read);

/// None when the user stopped the work before the answer came.
Task<std::optional<Outcome<Answer>>> fetch_reads(const Platform& platform,
                                                 std::optional<std::string> since,
                                                 signals::StopMark stop);

Task<Outcome<model::ReadResult>> download_read(const Platform& platform, ReadRef ref);

}  // namespace belvora::cloud
