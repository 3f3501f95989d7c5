/*
 * Plays a whole self-update with two real builds. A signed release of 2.0 is served from a
 * sandbox, an installed 1.0 finds, installs and hands over to it, and the test then questions the
 * successor. The key made at run time reaches the program through RELEASE_KEY.
 */
#include "support/program/program.h"
#include "support/release/publisher.h"
#include "support/sandbox.h"
#include "support/testing.h"
#include "util/encoding.h"
#include "util/numbers.h"

namespace belvora {
namespace {

/// The port on which the newest start in `log` listens.
std::uint16_t last_port(std::string_view log) {
  constexpr std::string_view kLead = "listening on 127.0.0.1 port=";
  // Cuts off everything up to the last match, so the log must already hold such a line.
  log.remove_prefix(log.rfind(kLead) + kLead.size());
  return util::parse_number<std::uint16_t>(log.substr(0, log.find('\n'))).value();
}

TEST(SelfUpdate, ABuildReplacesItselfWithANewerOne) {
  const test::ReleaseMaker maker;
  const auto release = maker.sign(test::build_dir() / "bin/belvora_v2", "2.0");
  const test::Sandbox sandbox({"platform"});
  sandbox["platform"].seed(
      {{"release", {{"manifest", release.envelope}, {"file", release.file.string()}}}});

  test::Home home;
  home.program = test::build_dir() / "bin/belvora_v1";
  home.install();
  home.deploy({{"platform_urls", sandbox["platform"].urls()}});
  home.environment["RELEASE_KEY"] = util::to_hex(maker.publisher().public_key);

  test::Program old(home);
  old.post("/api/update/check", R"({"force":true})");
  // The check is only started by the request above, so its result is polled for.
  ASSERT_TRUE(test::eventually([&] { return old.get("/api/update").json()["version"] == "2.0"; }));
  EXPECT_EQ(old.post("/api/update/install").json()["ok"], true);
  EXPECT_EQ(old.wait(), 0);

  // The first such line is from the old build; the second shows that the successor has written its
  // port.
  ASSERT_TRUE(home.logs("local API listening", 2));
  // The old build started the successor, so there is no Program object for it and requests go over
  // a plain connection.
  const auto ask_successor = [&](auto method, auto target, auto body) {
    test::Connection connection(last_port(home.log()));
    const auto token = fmt::format("x-bv-token: {}\r\n", test::Home::kToken);
    connection.send(test::request_text(method, target, token, body));
    return connection.receive();
  };
  const auto status = ask_successor("GET", "/api/update", "").json();
  // Nothing else would end this process, and it has to be asked for its status first.
  ask_successor("POST", "/api/window", R"({"action":"quit"})");
  EXPECT_EQ(status["current"], "2.0");
  EXPECT_EQ(status["updated_from"], "1.0");
  EXPECT_TRUE(home.logs("removed what the last update left"));
}

}  // namespace
}  // namespace belvora
