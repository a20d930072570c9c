// Test support: the viewer in tmux, each test in a folder of its own beside
// the build (pairs under the temporary directory are never recorded), with a
// private configuration file and temporary directory.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/tmux.h"

namespace veltrane::tmux_test {

inline bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

class ViewerTmuxTest : public ::testing::Test {
 protected:
  // `name` marks the test's folder.
  explicit ViewerTmuxTest(std::string name) : name_(std::move(name)) {}

  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (std::filesystem::current_path() / ("veltrane-" + name_ + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::create_directories(dir_ / "tmp");
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A shell in the folder, with the private files and `env` set, that has
  // answered once.
  void start(test_support::Tmux& tmux, std::uint16_t width = 120, std::uint16_t height = 30,
             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::vector<std::pair<std::string, std::string>> all = {
        {"VELTRANE_CONFIG", (dir_ / "config" / "config.toml").string()}, {"TMPDIR", (dir_ / "tmp").string()}};
    all.insert(all.end(), env.begin(), env.end());
    std::string screen;
    ASSERT_TRUE(tmux.start_ready(dir_.string(), width, height, all, &screen)) << screen;
  }

  std::filesystem::path dir_;

 private:
  std::string name_;
};

}  // namespace veltrane::tmux_test
