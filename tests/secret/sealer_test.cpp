/*
 * Checks that passwords are sealed with a key file and come back only with the same key and a
 * matching label. The first seal creates the key, so the fixture starts without one. Values that
 * cannot be unsealed give an empty result, not an exception.
 */
#include "secret/sealer.h"

#include <future>

#include "support/log_capture.h"
#include "support/paths.h"
#include "support/testing.h"
#include "util/encoding.h"

namespace belvora::secret {
namespace {

namespace fs = std::filesystem;

class SealerTest : public testing::Test {
 protected:
  test::LogCapture log;
  test::TempDir home;
  fs::path key = home / "config/seal.key";
  Labels labels{"now", "then"};
  Sealer sealer{key, labels};
};

TEST_F(SealerTest, OnlyTheUsersKeyWithTheSameLabelUnseals) {
  // The new Sealer below has only the path and labels, so it must read the key from the file.
  // Sealing the same password twice gives different texts.
  const std::string sealed = sealer.seal("Paßwort").value();
  EXPECT_EQ(Sealer(key, labels).unseal(sealed), "Paßwort");
  EXPECT_FALSE(sealed.contains(util::to_hex("wort")));
  EXPECT_NE(sealer.seal("Paßwort"), sealed);
  EXPECT_EQ(fs::status(key).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  const Sealer stranger(home / "other.key", labels);
  EXPECT_FALSE(stranger.unseal(sealed)) << "without a key";
  // Sealing creates the stranger's own key, so the second attempt fails through a wrong key and
  // not a missing one.
  ASSERT_TRUE(stranger.seal("makes a key"));
  EXPECT_FALSE(stranger.unseal(sealed));
  // Right key, but the label now is missing.
  EXPECT_FALSE(Sealer(key, {"then", ""}).unseal(sealed));
  EXPECT_TRUE(log.contains("the stored password could not be decrypted here"));
  EXPECT_FALSE(log.contains(sealed));
}

TEST_F(SealerTest, DamagedAndEmptyValuesGiveNone) {
  std::string flipped = sealer.seal("secret").value();
  // Swaps the character for one that surely differs, so the value is damaged whatever stood there.
  flipped[50] = flipped[50] == '0' ? '1' : '0';
  for (const std::string& sealed : {flipped, flipped.substr(0, 20), sealer.seal("").value()}) {
    EXPECT_FALSE(sealer.unseal(sealed)) << sealed;
  }
}

TEST_F(SealerTest, ADamagedKeyIsReportedAndNeverReplaced) {
  // A new key in place of the damaged one would make everything sealed before unreadable for good.
  test::write_file(key, "short");
  EXPECT_FALSE(sealer.seal("secret"));
  EXPECT_EQ(test::read_file(key), "short");
  EXPECT_TRUE(log.contains("holds no key"));
}

TEST_F(SealerTest, FirstSealsAtOnceAgreeOnOneKey) {
  std::array<std::future<std::optional<std::string>>, 8> seals;
  for (auto& seal : seals) seal = std::async(std::launch::async, [&] { return sealer.seal("x"); });
  // All seals must finish before the first is unsealed; otherwise a late thread replacing the key
  // could go unnoticed.
  for (auto& seal : seals) seal.wait();
  for (auto& seal : seals) EXPECT_EQ(sealer.unseal(seal.get().value()), "x");
}

}  // namespace
}  // namespace belvora::secret
