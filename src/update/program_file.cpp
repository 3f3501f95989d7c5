/*
 * Checks a downloaded program and swaps it in for the running one. The download and the replaced
 * version lie beside the program, under names derived from its path. verify_signature judges the
 * download without moving anything; replace_and_start does not repeat that check, so it must come
 * after a successful one. Both report failure as a Result with a German text.
 */
#include "update/program_file.h"

#include "logging/log.h"
#include "platform/code_signature.h"
#include "platform/files.h"
#include "platform/process.h"
#include "util/crypto.h"
#include "util/scope_exit.h"
#include "util/text.h"

namespace belvora::update {
namespace {

namespace fs = std::filesystem;

// One text for every mismatch; where the signature is at fault, the details go to the log instead.
auto discarded() {
  return fail("Die heruntergeladene Datei ist nicht die angekündigte Version und wurde verworfen.");
}

// The error_code overloads don't throw, and one check at the end covers both calls, since the
// second is skipped once the first has failed.
Result<> copy_permissions(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const auto status = fs::status(from, error);
  if (!error) fs::permissions(to, status.permissions(), error);
  if (error) return fail(platform::to_error(error));
  return {};
}

}  // namespace

// Appends to the whole name instead of replacing the extension: "app.exe" becomes
// "app.exe.download", in the same folder.
fs::path download_path(const fs::path& program) {
  return fs::path(program) += ".download";
}

fs::path old_path(const fs::path& program) {
  return fs::path(program) += ".old";
}

Result<> verify_signature(const fs::path& file, const Manifest& manifest,
                          const Publisher& publisher) {
  // Read once into memory, so that size, hash and signature are all judged on the same bytes.
  const std::string bytes = BV_TRY(platform::read_file(file));
  if (bytes.size() != manifest.bytes || util::sha256_hex(bytes) != util::trim(manifest.sha256)) {
    return discarded();
  }
  const auto signer = platform::verified_signer(bytes, publisher.public_key);
  if (!signer) {
    BV_WARN("the downloaded program's signature is not valid", {"error", signer.error()});
    return discarded();
  }
  // A valid signature is not enough: the signer it names must also be the publisher's.
  if (*signer != publisher.signer) {
    BV_WARN("the downloaded program is signed by somebody else", {"signer", *signer});
    return discarded();
  }
  return {};
}

Result<> replace_and_start(const fs::path& program, const std::string& own_version) {
  const fs::path old = old_path(program);
  // Moved aside first, because Windows lets a running program's file be renamed but not
  // overwritten. If this fails, nothing has changed yet and there is nothing to put back.
  if (const auto moved = platform::replace_file(program, old); !moved) {
    return fail(
        "Das Programm konnte nicht ersetzt werden: {}. Liegt es in einem Ordner, in dem Sie "
        "schreiben dürfen?",
        moved.error().chain());
  }
  // Runs on every return below until dismissed. If the successor doesn't start, it moves the old
  // program back over the new one.
  util::ScopeExit put_back([&] { std::ignore = platform::replace_file(old, program); });

  constexpr auto kNotReplaced = "Das Programm konnte nicht ersetzt werden";
  // Read from the old path, as nothing lies at `program` now. Done before the move, so that the
  // new file already has its permissions when it takes the name.
  BV_TRY(copy_permissions(old, download_path(program)), kNotReplaced);
  BV_TRY(platform::replace_file(download_path(program), program), kNotReplaced);
  const platform::Command successor{
      .program = program,
      .arguments = {"--after-update", std::to_string(platform::own_process_id()), own_version},
      .working_folder = program.parent_path()};
  BV_TRY(platform::start_detached(successor), "Die neue Version ließ sich nicht starten");
  put_back.dismiss();
  return {};
}

}  // namespace belvora::update
