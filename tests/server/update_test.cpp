/*
 * Takes an update from a failed check through a found release to an install that has to wait. The
 * simulated platform first has no release to offer and is then given a signed one. The check loop
 * runs in the background, so its results are polled for through the update route.
 */
#include "support/release/publisher.h"
#include "support/sandbox.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using test::eventually;

TEST(UpdateRoutes, CheckForAReleaseAndStartItsInstall) {
  const test::ReleaseMaker maker;
  const test::Sandbox sandbox({"platform"});
  // The build carries the maker's publisher data, so a release signed by the same maker can be
  // accepted.
  test::TestServer api(
      {.platform_urls = sandbox["platform"].urls(),
       .installation = {.installable = true, .build = {"1.2.3", maker.publisher()}}});
  const auto status = [&] { return api.get("/api/update").json(); };
  EXPECT_EQ(status()["current"], "1.2.3");
  EXPECT_EQ(api.get("/api/update").headers.at("cache-control"), "no-store");
  EXPECT_EQ(api.post("/api/update/install").refusal(),
            "400 Es gibt gerade nichts zu installieren.");

  api.runtime.spawn("update-check", api.updater.check_loop());
  EXPECT_EQ(api.post("/api/update/check", "no JSON").body, R"({"ok":true})");
  // Nothing has been seeded yet, so the first check must end in an error.
  ASSERT_TRUE(eventually([&] { return status()["error"].is_string(); }));

  // So soon after the last one, only a forced check is made.
  test::write_file(api.data_dir.root / "program", "new");
  const auto release = maker.sign(api.data_dir.root / "program", "1.3.0");
  sandbox["platform"].seed(
      {{"release", {{"manifest", release.envelope}, {"file", release.file.string()}}}});
  api.post("/api/update/check", R"({"force": true})");
  ASSERT_TRUE(eventually([&] { return status()["version"] == "1.3.0"; }));

  // While this is held a transfer counts as running, and the install has to wait for it.
  const auto transfer = api.signals.transfer_busy.try_take();
  EXPECT_EQ(api.post("/api/update/install").body, R"({"ok":true})");
  EXPECT_EQ(status()["phase"], "waiting");
  // Stops the runtime while the transfer is still held; letting go first could allow the waiting
  // install to go ahead.
  api.runtime.shutdown();
}

}  // namespace
}  // namespace belvora::server
