// The interactive road as a user meets it, in a real terminal.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "main/tmux_test_util.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using tmux_test::Tmux;

class ViewerInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (fs::temp_directory_path() / "veltrane-viewer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "config");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // A shell in the fixture directory with a private configuration file.
  void start(Tmux& tmux, std::uint16_t width = 120, std::uint16_t height = 30) {
    ASSERT_TRUE(tmux.start(dir_.string(), width, height,
                           {{"VELTRANE_CONFIG", (dir_ / "config" / "config.toml").string()}}));
    tmux.command("echo shell-ready");
    std::string screen;
    ASSERT_TRUE(tmux.wait_for_text("\nshell-ready", &screen)) << screen;
  }

  fs::path dir_;
};

// Both of these are settled before any screen is set up, as in text mode.
TEST_F(ViewerInTmux, PairsTheViewerCannotShowAreAnsweredOnTheShell) {
  write("b1.bin", "\x80\x81\x82junk");
  write("b2.bin", "\x80\x81\x83junk");
  write("new.txt", "text\n");
  struct Case {
    std::string args;
    std::string expected;
    std::string status;
  };
  const Case cases[] = {
      {"b1.bin b2.bin", "Binary files b1.bin and b2.bin differ", "status=0"},
      {"missing.txt new.txt", "veltrane: Failed to read file missing.txt:", "status=2"},
  };
  for (const Case& c : cases) {
    Tmux tmux;
    start(tmux);
    tmux.command(program_test::program() + " " + c.args + "; echo status=$?");
    std::string screen;
    EXPECT_TRUE(tmux.wait_for_text(c.status, &screen)) << c.args << "\n" << screen;
    EXPECT_NE(screen.find(c.expected), std::string::npos) << c.args << "\n" << screen;
    EXPECT_EQ(screen.find("not built"), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace veltrane
