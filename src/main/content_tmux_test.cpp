// Content pairs in the interactive viewer, in a real terminal.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "testing/archive_fixtures.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using test_support::fixtures::zip_of;

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

class ContentInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (fs::current_path() / "veltrane-content-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

TEST_F(ContentInTmux, AnArchivePairListsItsMembersAndOpensATextMemberAsADiff) {
  write("a.zip", zip_of({{"docs/notes.txt", "alpha\nbeta\n"}, {"same.txt", "x\n"}}));
  write("b.zip", zip_of({{"docs/notes.txt", "alpha\ngamma\n"}, {"same.txt", "x\n"}, {"new.txt", "n\n"}}));
  Tmux tmux;
  ASSERT_TRUE(tmux.start(dir_.string(), 120, 24,
                         {{"VELTRANE_CONFIG", (dir_ / "config.toml").string()}, {"TMPDIR", (dir_ / "tmp").string()}}));
  tmux.command("echo shell-was-here");
  tmux.command(program_test::program() + " a.zip b.zip; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("Archives: 1 changed, 1 added, 0 removed, 1 unchanged", &screen)) << screen;
  EXPECT_TRUE(has(screen, "a.zip -> b.zip")) << screen;
  EXPECT_TRUE(has(screen, "(the whole file)")) << screen;
  EXPECT_TRUE(has(screen, "~ docs/notes.txt")) << screen;
  EXPECT_TRUE(has(screen, "+ new.txt")) << screen;
  EXPECT_FALSE(has(screen, "same.txt")) << screen;
  EXPECT_FALSE(has(screen, "shell-was-here")) << screen;

  // The selected member's text diff fills the right pane.
  tmux.type("j");
  ASSERT_TRUE(tmux.wait_for_text("=== before", &screen)) << screen;
  EXPECT_TRUE(has(screen, " · docs/notes.txt: veltrane")) << screen;
  EXPECT_TRUE(has(screen, "gamma")) << screen;

  // Enter diffs it in the code panels; Backspace comes back.
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("change 1/", &screen)) << screen;
  EXPECT_TRUE(has(screen, " Before  - notes.txt")) << screen;
  EXPECT_TRUE(has(screen, "2 beta")) << screen;
  EXPECT_FALSE(has(screen, "(the whole file)")) << screen;
  tmux.keys({"BSpace"});
  ASSERT_TRUE(tmux.wait_for_text("(the whole file)", &screen)) << screen;

  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
  EXPECT_TRUE(has(screen, "shell-was-here")) << screen;
  EXPECT_EQ(tmux.show("#{alternate_on}"), "0");
  // The member files went with the viewer.
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << screen;
}

}  // namespace
}  // namespace veltrane
