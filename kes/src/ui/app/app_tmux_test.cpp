// kes in a real terminal: tmux on a private server per test, a real rg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/process.h"
#include "testing/temp_dir.h"
#include "testing/tmux.h"

namespace ui::app {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the exact comparisons in the tests rely
// on. A file that can't be opened yields an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Wraps s as one word for sh. Nothing is special inside single quotes except the quote itself, so
// each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// kes with `args` in `dir`, then its status, in a pane of the given size.
class KesTmux : public test_support::Tmux {
 public:
  // The directory and the program path are quoted, but args goes in as it is, so the callers quote
  // their own patterns and the shell splits the rest. An ASSERT that fails here returns from start
  // alone; the calling test runs on to its first wait_for.
  void start(const fs::path& dir, const std::string& args, std::uint16_t width = 80, std::uint16_t height = 24) {
    const char* bin = std::getenv("VELTRANE_BIN");
    ASSERT_NE(bin, nullptr);
    // The echo puts the exit status on the screen, where the tests wait for status=0. The sleep
    // keeps the shell, and with it the pane, alive long enough for that screen to be read.
    const std::string command = "cd " + quoted(dir.string()) + " && " +
                                quoted(std::string(bin) + "/kes") + " " + args +
                                "; echo status=$?; sleep 600";
    ASSERT_TRUE(start_program({"sh", "-c", command}, width, height));
  }
  void literal(const std::string& text) { type(text); }
  bool wait_for(const std::string& text, std::string* last) { return wait_for_text(text, last); }
};

// Gives an expected result that kes had no part in making. The script goes straight into argv, so
// it needs no shell quoting, and -E makes plain parentheses capture.
std::string sed(const std::string& script, const fs::path& file) {
  auto r = common::run_process({.argv = {"sed", "-E", script, file.string()}});
  EXPECT_TRUE(r.has_value());
  return r ? r->out : "";
}

// The files under orig/ are copies that sed can still read after kes has rewritten the ones in the
// top directory. Members are destroyed in reverse order, so tmux_ goes before the directory it
// runs in.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.write("a.txt", "foo1 foo2\nbar foo3\n");
    temp_.write("b.txt", "xfoo\n");
    temp_.write("orig/a.txt", "foo1 foo2\nbar foo3\n");
    temp_.write("orig/b.txt", "xfoo\n");
  }
  const fs::path& dir() { return temp_.path(); }

  test_support::TempDir temp_;
  KesTmux tmux_;
  std::string screen_;
};

TEST_F(Session, SelectDeselectTypeConfirmAndWrite) {
  // Naming both files keeps orig/ out of the search. That leaves four matches: foo1, foo2 and foo3
  // in a.txt, and the one inside xfoo in b.txt.
  tmux_.start(dir(), "'f(o)o' a.txt b.txt --sort=path");
  ASSERT_TRUE(tmux_.wait_for("Select (or deselect) Matches", &screen_)) << screen_;
  EXPECT_NE(screen_.find("-> a.txt"), std::string::npos) << screen_;
  // The two spaces are the end of the CtrlChars span and the start of the count span in
  // draw_status.
  EXPECT_NE(screen_.find("H  4/4"), std::string::npos) << screen_;
  // Onto the first line's second match, and off with it.
  tmux_.keys({"j", "l", "Space"});
  ASSERT_TRUE(tmux_.wait_for("H  3/4", &screen_)) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Replacement: <empty>", &screen_)) << screen_;
  tmux_.literal("X$1");
  // The trailing space is the start of the hint after the text, so this matches only once the
  // input is exactly X$1.
  ASSERT_TRUE(tmux_.wait_for("Replacement: X$1 ", &screen_)) << screen_;
  // While typing, the old text stays in front of its replacement: foo, then Xo, then the 1 that
  // follows. The deselected foo2 is unchanged. On the confirm screen the old text is gone.
  EXPECT_NE(screen_.find("1:fooXo1 foo2"), std::string::npos) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Press <enter> to write changes", &screen_)) << screen_;
  EXPECT_NE(screen_.find("1:Xo1 foo2"), std::string::npos) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("status=0", &screen_)) << screen_;
  EXPECT_EQ(screen_.find("Cancelled"), std::string::npos) << screen_;
  EXPECT_EQ(slurp(dir() / "a.txt"), sed("1s/f(o)o/X\\1/1; 2s/f(o)o/X\\1/g", dir() / "orig/a.txt"));
  EXPECT_EQ(slurp(dir() / "b.txt"), sed("s/f(o)o/X\\1/g", dir() / "orig/b.txt"));
}

TEST_F(Session, CancelLeavesEveryFileAlone) {
  tmux_.start(dir(), "foo");
  ASSERT_TRUE(tmux_.wait_for("Select (or deselect) Matches", &screen_)) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Replacement:", &screen_)) << screen_;
  // In this mode q is typed into the replacement, and Escape goes back to the match list. Only
  // there does the next q quit.
  tmux_.keys({"q", "Escape"});
  ASSERT_TRUE(tmux_.wait_for("Select (or deselect) Matches", &screen_)) << screen_;
  tmux_.keys({"q"});
  ASSERT_TRUE(tmux_.wait_for("status=0", &screen_)) << screen_;
  EXPECT_NE(screen_.find("Cancelled\n"), std::string::npos) << screen_;
  EXPECT_EQ(slurp(dir() / "a.txt"), "foo1 foo2\nbar foo3\n");
}

TEST_F(Session, ASmallTerminalOnlyQuits) {
  // One column short of the 70 that the message asks for, with rows to spare, so width alone sets
  // it off.
  tmux_.start(dir(), "foo", 69, 24);
  ASSERT_TRUE(tmux_.wait_for("Terminal window is too small!", &screen_)) << screen_;
  tmux_.keys({"Enter"});
  tmux_.keys({"Escape"});
  ASSERT_TRUE(tmux_.wait_for("status=0", &screen_)) << screen_;
  EXPECT_NE(screen_.find("Cancelled"), std::string::npos) << screen_;
}

TEST_F(Session, UnsupportedGroupsAreToldAndTheSessionGoesOn) {
  tmux_.start(dir(), "-e '(f)oo' -e bar");
  ASSERT_TRUE(tmux_.wait_for("Unsupported Arguments!", &screen_)) << screen_;
  EXPECT_NE(screen_.find("Either pass a single pattern"), std::string::npos) << screen_;
  // Its last sentence whole, though it wraps to more rows than it has lines.
  EXPECT_NE(screen_.find("session."), std::string::npos) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Select (or deselect) Matches", &screen_)) << screen_;
  tmux_.keys({"C-c"});
  ASSERT_TRUE(tmux_.wait_for("status=0", &screen_)) << screen_;
}

TEST_F(Session, ThePreviewShowsRgsGroups) {
  // A class set kes's own matcher refuses: rg finds the groups.
  tmux_.start(dir(), "'([a-z&&[^aeiou]])oo' a.txt");
  ASSERT_TRUE(tmux_.wait_for("Select (or deselect) Matches", &screen_)) << screen_;
  EXPECT_EQ(screen_.find("Unsupported Arguments!"), std::string::npos) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Replacement: <empty>", &screen_)) << screen_;
  tmux_.literal("<$1>");
  // The group holds the f of foo, so <$1> gives <f> after each old match.
  ASSERT_TRUE(tmux_.wait_for("1:foo<f>1 foo<f>2", &screen_)) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Press <enter> to write changes", &screen_)) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("status=0", &screen_)) << screen_;
  EXPECT_EQ(slurp(dir() / "a.txt"), "<f>1 <f>2\nbar <f>3\n");
}

TEST_F(Session, TypingIsKeptBehindSlowFrames) {
  // One very long line makes every frame slow to lay out.
  temp_.write("long.txt", "foo" + std::string(1 << 20, 'x') + "\n");
  tmux_.start(dir(), "foo long.txt");
  ASSERT_TRUE(tmux_.wait_for("Select (or deselect) Matches", &screen_)) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for("Replacement: <empty>", &screen_)) << screen_;
  tmux_.literal("abcdefghijklmnop");
  // All sixteen letters must arrive, in order and with none lost, before the space that starts the
  // hint.
  ASSERT_TRUE(tmux_.wait_for("Replacement: abcdefghijklmnop ", &screen_)) << screen_;
  tmux_.keys({"C-c"});
  ASSERT_TRUE(tmux_.wait_for("status=0", &screen_)) << screen_;
}

}  // namespace
}  // namespace ui::app
