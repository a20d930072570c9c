// Test helper: a temporary directory standing in for the user's home and
// working directory, with the configuration variables pointed into it and
// restored afterwards. The real home is never touched.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"
#include "tui/theme/palette.h"
#include "tui/theme/storage.h"

namespace tui::theme {

// Environment variables, the working directory and the two shared values belong to the whole
// process, so tests using this fixture must not run at the same time as others in one process.
class ConfigSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path();
    old_cwd_ = std::filesystem::current_path();
    for (const char* name : VARIABLES) {
      const char* value = std::getenv(name);
      // The value is copied into a string before unsetenv, which may invalidate getenv's pointer.
      // Nullopt keeps an unset variable apart from an empty one.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "work");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    // Works only once the directory exists, hence after the creation above.
    std::filesystem::current_path(root_ / "work");
    // Earlier tests in the same process may have left values here.
    CONFIG_ERROR.reset();
    CUSTOM_PALETTE.reset();
  }

  void TearDown() override {
    // Leaves the temporary directory before tmp_ is destroyed, which happens after TearDown.
    std::filesystem::current_path(old_cwd_);
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    CONFIG_ERROR.reset();
    CUSTOM_PALETTE.reset();
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path user_file() const { return home() / ".config/veltrane/config.toml"; }

  static void write(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // A file that cannot be opened reads as empty text, so check existence separately where the
  // difference matters.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  // Each name listed here is saved, cleared and restored; HOME alone is then set again, to the
  // sandbox.
  static constexpr const char* VARIABLES[] = {"VELTRANE_CONFIG", "BRENVALE_CONFIG",
                                              "XDG_CONFIG_HOME", "HOME"};
  test_support::TempDir tmp_;
  std::filesystem::path root_;
  std::filesystem::path old_cwd_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tui::theme
