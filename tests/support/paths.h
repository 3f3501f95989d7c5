#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace belvora::test {

std::filesystem::path source_dir();
std::filesystem::path build_dir();

/// A fresh folder that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Empty when there is no such file.
std::string read_file(const std::filesystem::path& path);
/// Creates missing folders.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace belvora::test
