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

constexpr const char* kBefore =
    "#include <stdio.h>\n\nstatic int total(int a, int b) {\n    return a + b;\n}\n\n"
    "int main(void) {\n    printf(\"%d\\n\", total(1, 2));\n    return 0;\n}\n";
constexpr const char* kAfter =
    "#include <stdio.h>\n\nstatic int total(int a, int b, int c) {\n    return a + b + c;\n}\n\n"
    "int main(void) {\n    printf(\"%d\\n\", total(1, 2, 3));\n    return 0;\n}\n";

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST_F(ViewerInTmux, ShowsBothSidesMovesBetweenChangesAndGivesTheShellBack) {
  write("a.c", kBefore);
  write("b.c", kAfter);
  Tmux tmux;
  start(tmux, 170, 20);
  tmux.command("echo shell-was-here");
  tmux.command(program_test::program() + " a.c b.c; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("change 1/", &screen)) << screen;
  EXPECT_TRUE(has(screen, " Before a.c ")) << screen;
  EXPECT_TRUE(has(screen, " After b.c ")) << screen;
  EXPECT_TRUE(has(screen, "static int total(int a, int b, int c) {")) << screen;
  EXPECT_TRUE(has(screen, "Ln 1, Col 1")) << screen;
  EXPECT_FALSE(has(screen, "shell-was-here")) << screen;
  EXPECT_EQ(tmux.show("#{alternate_on}"), "1");

  // The first change is on line 3 of each side.
  tmux.type("n");
  ASSERT_TRUE(tmux.wait_for_text("Ln 3, Col ", &screen)) << screen;
  tmux.type("j");
  ASSERT_TRUE(tmux.wait_for_text("Ln 4, Col ", &screen)) << screen;

  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
  EXPECT_TRUE(has(screen, "shell-was-here")) << screen;
  EXPECT_FALSE(has(screen, " Before ")) << screen;
  EXPECT_EQ(tmux.show("#{alternate_on} #{cursor_flag}"), "0 1");
}

// The changed ranges carry the palette's colours.
TEST_F(ViewerInTmux, PaintsTheChangedRanges) {
  write("a.c", kBefore);
  write("b.c", kAfter);
  Tmux tmux;
  start(tmux, 170, 20);
  tmux.command("COLORTERM=truecolor " + program_test::program() + " a.c b.c");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("change 1/", &screen)) << screen;
  const std::string styled = tmux.run({"capture-pane", "-p", "-e", "-t", "t"}).out;
  // Dracula's insert background behind the added ", int c".
  EXPECT_TRUE(has(styled, "48;2;")) << styled;
  tmux.type("q");
}

}  // namespace
}  // namespace veltrane
