/*
 * Finds the source and build folders from build-time macros, makes temporary folders, and reads
 * and writes whole files.
 */
#include "support/paths.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace belvora::test {

namespace fs = std::filesystem;

fs::path source_dir() {
  return BV_SOURCE_DIR;
}

fs::path build_dir() {
  return BV_BUILD_DIR;
}

TempDir::TempDir() {
  std::string name = fs::temp_directory_path() / "bv-test-XXXXXX";
  // `mkdtemp` replaces the six X in `name` itself, which then holds the real path.
  if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
  path_ = name;
}

TempDir::~TempDir() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace belvora::test
