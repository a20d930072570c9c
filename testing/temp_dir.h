// A fresh directory for one test, removed with everything in it on the way
// out, even what the test made unreadable.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempDir {
 public:
  // Throws std::runtime_error when no directory can be made.
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // Canonical, so that it compares equal to what the programs resolve.
  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to `name` inside, making any folders on the way; returns
  // the file's path.
  std::string write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
