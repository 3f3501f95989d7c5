/*
 * Runs scripts/release as a child process, once to make a key and then once for each signing. The
 * key and the signed files share the maker's temporary folder, and the manifest is read back at
 * once because its path is the same for each release.
 */
#include "support/release/publisher.h"

#include "platform/process.h"
#include "support/testing.h"
#include "util/encoding.h"
#include "util/text.h"

namespace belvora::test {
namespace {

/// What the script prints.
std::string run_script(std::vector<std::string> arguments) {
  auto script = must(platform::Child::start({.program = source_dir() / "scripts/release",
                                             .arguments = std::move(arguments),
                                             .channels = {1}}));
  // The output is read to its end before the wait, since a script that fills the pipe would block
  // and never exit.
  auto output = script.take_channel(1);
  std::string printed = must(output.read());
  if (script.wait().code != 0) throw std::runtime_error("scripts/release failed");
  return printed;
}

}  // namespace

ReleaseMaker::ReleaseMaker()
    : publisher_(publisher_with(util::from_hex(run_script({"key", folder_ / "key"})).value())) {}

ReleaseMaker::Signed ReleaseMaker::sign(const std::filesystem::path& program,
                                        const std::string& version,
                                        const std::string& signer) const {
  // The script gets the context without its final line feed, which `publisher_` keeps.
  run_script({"sign", folder_ / "key", publisher_.key_id,
              std::string(util::trim(publisher_.context)), signer, version, program, folder_.path(),
              "Neu: alles"});
  return {read_file(folder_ / "manifest"), folder_ / ("belvora-" + version)};
}

}  // namespace belvora::test
