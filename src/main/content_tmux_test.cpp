// Content pairs in the interactive viewer, in a real terminal.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "main/tmux_test_util.h"
#include "testing/archive_fixtures.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using tmux_test::has;
using test_support::fixtures::zip_of;

// The name given to the base class is the only thing this fixture adds; writing files, starting
// the terminal and dir_ come from ViewerTmuxTest.
class ContentInTmux : public tmux_test::ViewerTmuxTest {
 protected:
  ContentInTmux() : ViewerTmuxTest("content") {}
};

TEST_F(ContentInTmux, AnArchivePairListsItsMembersAndOpensATextMemberAsADiff) {
  // One member changes, one is the same on both sides and one is new, which gives the counts
  // awaited below.
  write("a.zip", zip_of({{"docs/notes.txt", "alpha\nbeta\n"}, {"same.txt", "x\n"}}));
  write("b.zip", zip_of({{"docs/notes.txt", "alpha\ngamma\n"}, {"same.txt", "x\n"}, {"new.txt", "n\n"}}));
  Tmux tmux;
  start(tmux, 120, 24);
  // This marker tells the shell's screen from the viewer's: it must be hidden while the viewer
  // runs and visible again once it quits.
  tmux.command("echo shell-was-here");
  // The echo runs only after the viewer ends, so waiting for "status=0" waits for the exit as
  // well.
  tmux.command(program_test::program() + " a.zip b.zip; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("Archives: 1 changed, 1 added, 0 removed, 1 unchanged", &screen)) << screen;
  EXPECT_TRUE(has(screen, "a.zip -> b.zip")) << screen;
  EXPECT_TRUE(has(screen, "(the whole file)")) << screen;
  EXPECT_TRUE(has(screen, "~ docs/notes.txt")) << screen;
  EXPECT_TRUE(has(screen, "+ new.txt")) << screen;
  // Unchanged members are counted in the heading but get no row.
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
  // The panel title has the bare file name, without the docs/ directory the list showed.
  EXPECT_TRUE(has(screen, " Before  - notes.txt")) << screen;
  EXPECT_TRUE(has(screen, "2 beta")) << screen;
  EXPECT_FALSE(has(screen, "(the whole file)")) << screen;
  tmux.keys({"BSpace"});
  ASSERT_TRUE(tmux.wait_for_text("(the whole file)", &screen)) << screen;

  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
  EXPECT_TRUE(has(screen, "shell-was-here")) << screen;
  // tmux reports 0 once the pane has left the alternate screen.
  EXPECT_EQ(tmux.show("#{alternate_on}"), "0");
  // The member files went with the viewer.
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << screen;
}

}  // namespace
}  // namespace veltrane
