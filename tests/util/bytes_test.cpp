/*
 * Checks the hex, base64url, SHA-256 and gzip helpers on fixed inputs and round trips, including
 * input they must refuse.
 */
#include "support/testing.h"
#include "util/crypto.h"
#include "util/encoding.h"
#include "util/gzip.h"

namespace belvora::util {
namespace {

TEST(Encoding, HexAndBase64UrlAreStrict) {
  EXPECT_EQ(to_hex("\x0a\xff"), "0aff");
  EXPECT_EQ(from_hex(" 0AfF "), "\x0a\xff");
  for (const char* text : {"abc", "", "0g", "0a ff "}) EXPECT_FALSE(from_hex(text)) << text;

  EXPECT_EQ(from_base64url("-_8"), "\xfb\xff");
  // Spare bits must be zero: -_8 gives fb ff with two zero bits left over, while the 9 in -_9 sets
  // one of them and is refused.
  for (const char* text : {"-_8=", "+/8", "-_9", "A", "QQ\n", "AA\xc3\xa4"}) {
    EXPECT_FALSE(from_base64url(text)) << text;
  }
}

TEST(Crypto, Sha256MatchesThePublishedVector) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Gzip, RoundTripsUnderAPlainHeader) {
  for (const std::string& bytes :
       {std::string(), random_bytes(200'000), std::string(500'000, 'x')}) {
    const std::string packed = gzip(bytes);
    EXPECT_EQ(to_hex(packed.substr(0, 10)), "1f8b08000000000000ff");
    EXPECT_TRUE(test::must(gunzip(packed, bytes.size())) == bytes);
  }
}

TEST(Gzip, RefusesWhatIsTooLargeCutOffOrDamaged) {
  std::string packed = gzip(std::string(500'000, 'x'));
  EXPECT_EQ(test::error_of(gunzip(packed, 499'999)), "more than 499999 bytes");
  EXPECT_FALSE(gunzip(packed.substr(0, packed.size() - 1), 500'000));
  EXPECT_FALSE(gunzip("", 10));
  // A gzip stream ends in four checksum bytes and four length bytes, so this flips a checksum bit
  // and leaves the length right.
  packed[packed.size() - 6] ^= 1;
  EXPECT_FALSE(gunzip(packed, 500'000));
}

}  // namespace
}  // namespace belvora::util
