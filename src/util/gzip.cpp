/*
 * Packs and unpacks gzip data in memory with zlib. Both directions set up a stream and call step
 * until the status is no longer Z_OK, while step moves the input view forward and lengthens the
 * output. Once the stream is set up, a ScopeExit frees it however the function ends.
 */
#include "util/gzip.h"

#include <new>

#define ZLIB_CONST
#include <zlib.h>

#include "util/encoding.h"
#include "util/numbers.h"
#include "util/scope_exit.h"

namespace belvora::util {
namespace {

// Adding 16 to the window bits makes zlib use the gzip header and trailer instead of its own.
constexpr int kGzipWindow = MAX_WBITS + 16;
constexpr int kDefaultMemoryLevel = 8;
constexpr int kUnknownSystem = 255;
constexpr uInt kStep = 64 * 1024;

/// Runs `code` (`deflate` or `inflate`) once: it eats from `input` and adds up to `kStep` bytes to
/// `output`.
int step(z_stream& stream, decltype(&inflate) code, std::string_view& input, std::string& output) {
  // avail_in is a uInt, so a larger input is offered in parts over several calls.
  const auto offered = saturate<uInt>(input.size());
  output.resize(output.size() + kStep);
  stream.next_in = unsigned_data(input);
  stream.avail_in = offered;
  stream.next_out = unsigned_buffer(output) + output.size() - kStep;
  stream.avail_out = kStep;
  // Z_FINISH is passed in a call that begins with no input left. deflate then completes the
  // member, over several calls if need be; inflate on data cut short gives Z_BUF_ERROR, which ends
  // the loop in gunzip.
  const int status = code(&stream, input.empty() ? Z_FINISH : Z_NO_FLUSH);
  input.remove_prefix(offered - stream.avail_in);
  output.resize(output.size() - stream.avail_out);
  return status;
}

}  // namespace

std::string gzip(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, kDefaultMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  const ScopeExit end([&] { deflateEnd(&stream); });
  gz_header header{.os = kUnknownSystem};
  // zlib keeps this pointer and reads it while deflate writes the header, so `header` must still
  // exist then.
  deflateSetHeader(&stream, &header);

  std::string packed;
  packed.reserve(bytes.size() / 4);
  while (step(stream, deflate, bytes, packed) == Z_OK) continue;
  return packed;
}

Result<std::string> gunzip(std::string_view packed, std::size_t cap) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) throw std::bad_alloc();
  const ScopeExit end([&] { inflateEnd(&stream); });

  std::string bytes;
  int status = Z_OK;
  while (status == Z_OK) {
    status = step(stream, inflate, packed, bytes);
    // Tested after each step, so the output passes `cap` by at most one step before it is dropped.
    if (bytes.size() > cap) return fail("more than {} bytes", cap);
  }
  if (status == Z_STREAM_END) return bytes;
  return fail("{}", stream.msg != nullptr ? stream.msg : "unexpected end of the gzip data");
}

}  // namespace belvora::util
