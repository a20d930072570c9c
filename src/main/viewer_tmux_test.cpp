// The interactive road as a user meets it, in a real terminal.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "main/tmux_test_util.h"
#include "testing/picture_fixtures.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using tmux_test::has;

class ViewerInTmux : public tmux_test::ViewerTmuxTest {
 protected:
  ViewerInTmux() : ViewerTmuxTest("viewer") {}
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

TEST_F(ViewerInTmux, ShowsBothSidesMovesBetweenChangesAndGivesTheShellBack) {
  write("a.c", kBefore);
  write("b.c", kAfter);
  Tmux tmux;
  start(tmux, 170, 20);
  tmux.command("echo shell-was-here");
  tmux.command(program_test::program() + " a.c b.c; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("change 1/", &screen)) << screen;
  EXPECT_TRUE(has(screen, " Before  a.c")) << screen;
  EXPECT_TRUE(has(screen, " After  b.c")) << screen;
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

// A viewer open on a.c and b.c, showing its first frame.
class OpenViewer : public ViewerInTmux {
 protected:
  void open(std::uint16_t width = 170, std::uint16_t height = 20, const std::string& prefix = "") {
    write("a.c", kBefore);
    write("b.c", kAfter);
    start(tmux_, width, height);
    tmux_.command(prefix + program_test::program() + " a.c b.c; echo status=$?");
    ASSERT_TRUE(tmux_.wait_for_text("Ln 1, Col 1", &screen_)) << screen_;
  }
  bool wait(const std::string& text) { return tmux_.wait_for_text(text, &screen_); }
  Tmux tmux_;
  std::string screen_;
};

TEST_F(OpenViewer, SearchMovesToTheFirstMatchAndCountsThem) {
  open();
  tmux_.type("/");
  ASSERT_TRUE(wait(" Search ")) << screen_;
  tmux_.type("total");
  ASSERT_TRUE(wait(" Search - 2 matches ")) << screen_;
  EXPECT_TRUE(wait("/total")) << screen_;
  tmux_.keys({"Enter"});
  ASSERT_TRUE(wait("Ln 3, Col 12")) << screen_;
  EXPECT_TRUE(has(screen_, "match 1/2")) << screen_;
  tmux_.type(">");
  EXPECT_TRUE(wait("match 2/2")) << screen_;
  EXPECT_TRUE(has(screen_, "Ln 8, Col 20")) << screen_;
}

TEST_F(OpenViewer, GoToLine) {
  open();
  tmux_.type("g");
  ASSERT_TRUE(wait(" Go to line ")) << screen_;
  tmux_.type("9");
  tmux_.keys({"Enter"});
  EXPECT_TRUE(wait("Ln 9, Col 1")) << screen_;
  EXPECT_FALSE(has(screen_, " Go to line ")) << screen_;
  // A lone Esc is held for its sequence's rest, then let go: it quits.
  tmux_.keys({"Escape"});
  EXPECT_TRUE(wait("status=0")) << screen_;
}

TEST_F(OpenViewer, LayoutKeyCyclesAndIsSaved) {
  open();
  tmux_.type("v");
  ASSERT_TRUE(wait("[layout: dual]")) << screen_;
  EXPECT_NE(read("config/config.toml").find("layout = \"Dual\""), std::string::npos) << read("config/config.toml");
  tmux_.type("v");
  ASSERT_TRUE(wait("[layout: single]")) << screen_;
  EXPECT_TRUE(has(screen_, " Before  - a.c - C (Tab to switch)")) << screen_;
  EXPECT_NE(read("config/config.toml").find("layout = \"Single\""), std::string::npos);
}

// A configuration file that does not load is left alone: the reason stays
// on screen after the diff and after a setting changes, which is not saved.
TEST_F(OpenViewer, AConfigurationThatDoesNotLoadStaysReported) {
  write("config/config.toml", "[broken\n");
  open();
  ASSERT_TRUE(wait("change 1/")) << screen_;
  EXPECT_TRUE(has(screen_, "config not loaded, using defaults and leaving the file alone")) << screen_;
  tmux_.type("v");
  ASSERT_TRUE(wait("[layout: dual]")) << screen_;
  EXPECT_TRUE(has(screen_, "config not loaded, using defaults and leaving the file alone")) << screen_;
  EXPECT_EQ(read("config/config.toml"), "[broken\n");
  tmux_.type("M");
  ASSERT_TRUE(wait(" Settings ")) << screen_;
  EXPECT_TRUE(has(screen_, "config not loaded, using defaults and leaving the file alone")) << screen_;
}

TEST_F(OpenViewer, ResizeToOnePanelAndBack) {
  open();
  tmux_.run({"resize-window", "-t", "t", "-x", "100", "-y", "20"});
  ASSERT_TRUE(wait(" Before  - a.c - C (Tab to switch)")) << screen_;
  EXPECT_FALSE(has(screen_, " After  b.c")) << screen_;
  tmux_.keys({"Tab"});
  ASSERT_TRUE(wait(" After  - b.c - C (Tab to switch)")) << screen_;
  tmux_.run({"resize-window", "-t", "t", "-x", "170", "-y", "20"});
  ASSERT_TRUE(wait(" Before  a.c")) << screen_;
  EXPECT_TRUE(has(screen_, " After  b.c")) << screen_;
}

TEST_F(OpenViewer, EditorKeyRunsVisualWithTheLineAndThePath) {
  // The "editor" writes its arguments to a file and returns.
  open(170, 20, "VISUAL='printf \"%s\\n\" >edited.txt' ");
  tmux_.keys({"Tab"});
  tmux_.type("jj");
  ASSERT_TRUE(wait("Ln 3, Col 1")) << screen_;
  tmux_.type("e");
  std::string edited;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (edited.empty() && std::chrono::steady_clock::now() < deadline) {
    edited = read("edited.txt");
    if (edited.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(edited, "+3\n./b.c\n");
  // Back in the viewer, diffed again, with the cursor where it was.
  ASSERT_TRUE(wait(" After  b.c")) << screen_;
  EXPECT_TRUE(wait("Ln 3, Col 1")) << screen_;
  EXPECT_EQ(tmux_.show("#{alternate_on}"), "1");
}

TEST_F(OpenViewer, CtrlZStopsAndFgRedraws) {
  open();
  tmux_.keys({"C-z"});
  ASSERT_TRUE(tmux_.wait_for([](const std::string& s) { return s.find(" Before  a.c") == std::string::npos; }, &screen_))
      << screen_;
  EXPECT_EQ(tmux_.show("#{alternate_on}"), "0");
  tmux_.command("fg");
  ASSERT_TRUE(wait(" Before  a.c")) << screen_;
  EXPECT_TRUE(has(screen_, "Ln 1, Col 1")) << screen_;
  tmux_.type("q");
  // The shell already reported the stop, so only the screen tells.
  EXPECT_TRUE(tmux_.wait_for([](const std::string& s) { return s.find(" Before  a.c") == std::string::npos; }, &screen_))
      << screen_;
  EXPECT_EQ(tmux_.show("#{alternate_on}"), "0");
}

TEST_F(ViewerInTmux, ReviewPickerOpensAStagedDeletionAndAnUntrackedFile) {
  const std::string git = "git -c user.name=t -c user.email=t@t -c init.defaultBranch=main";
  fs::create_directories(dir_ / "repo");
  write("repo/keep.txt", "kept\n");
  write("repo/gone.txt", "first\nsecond\n");
  write("repo/old.txt", "moving\nalong\n");
  Tmux tmux;
  start(tmux, 170, 24);
  tmux.command("cd repo && " + git + " init -q . && " + git + " add . && " + git + " commit -qm one && git rm -q gone.txt && " +
               "git mv old.txt new.txt && echo fresh > untracked.txt && echo repo-ready");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("\nrepo-ready", &screen)) << screen;
  tmux.command(program_test::program() + " --review; echo status=$?");
  ASSERT_TRUE(tmux.wait_for_text("Recent commits (1)", &screen)) << screen;
  EXPECT_TRUE(has(screen, "Working tree (1)")) << screen;
  EXPECT_TRUE(has(screen, "? untracked.txt")) << screen;
  EXPECT_TRUE(has(screen, "Staged (2)")) << screen;
  EXPECT_TRUE(has(screen, "D gone.txt")) << screen;
  EXPECT_TRUE(has(screen, "R old.txt -> new.txt")) << screen;

  // The first selectable row is the untracked file: nothing before it.
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("file 1/1 (working tree)", &screen)) << screen;
  EXPECT_TRUE(has(screen, "New file - everything inserted")) << screen;
  EXPECT_TRUE(has(screen, "fresh")) << screen;

  tmux.type("G");
  ASSERT_TRUE(tmux.wait_for_text("Staged (2)", &screen)) << screen;
  tmux.type("j");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("(staged)", &screen)) << screen;
  EXPECT_TRUE(has(screen, "Deleted file - everything removed")) << screen;
  EXPECT_TRUE(has(screen, "second")) << screen;
  const std::string file = screen.find("file 1/2 (staged)") != std::string::npos ? "gone" : "new";
  EXPECT_EQ(file, "gone") << screen;

  // The next file of the set is the rename: old content against new.
  tmux.type("]");
  ASSERT_TRUE(tmux.wait_for_text("file 2/2 (staged)", &screen)) << screen;
  EXPECT_TRUE(has(screen, "moving")) << screen;
  EXPECT_FALSE(fs::is_empty(dir_ / "tmp"));

  // The newest commit opens unfolded; its first file was added by it.
  tmux.type("G");
  ASSERT_TRUE(tmux.wait_for_text("A gone.txt", &screen)) << screen;
  tmux.type("jjjj");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("file 1/3 (", &screen)) << screen;
  EXPECT_TRUE(has(screen, "New file - everything inserted")) << screen;
  EXPECT_TRUE(has(screen, "first")) << screen;

  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
  // The sides written for the review went with the session.
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ViewerInTmux, ASignalEndsTheSessionCleanly) {
  const std::string git = "git -c user.name=t -c user.email=t@t -c init.defaultBranch=main";
  fs::create_directories(dir_ / "repo");
  write("repo/file.txt", "one\n");
  Tmux tmux;
  start(tmux, 170, 24);
  tmux.command("cd repo && " + git + " init -q . && " + git + " add . && " + git +
               " commit -qm one && echo two >> file.txt && echo repo-ready");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("\nrepo-ready", &screen)) << screen;
  tmux.command(program_test::program() + " --review & echo $! > ../pid; fg; echo ended");
  ASSERT_TRUE(tmux.wait_for_text("Working tree (1)", &screen)) << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("file 1/1 (working tree)", &screen)) << screen;
  EXPECT_FALSE(fs::is_empty(dir_ / "tmp"));
  std::ifstream in(dir_ / "pid");
  pid_t pid = 0;
  in >> pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux.wait_for([](const std::string& s) { return s.find("file 1/1") == std::string::npos; }, &screen))
      << screen;
  // The screen is left before the temporary files go: wait for the process.
  ASSERT_TRUE(tmux.wait_for_text("\nended", &screen)) << screen;
  EXPECT_EQ(tmux.show("#{alternate_on}"), "0");
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ViewerInTmux, StartScreenOffersTheRecentPairs) {
  write("a.c", kBefore);
  write("b.c", kAfter);
  Tmux tmux;
  start(tmux, 170, 20);
  tmux.command(program_test::program() + " a.c b.c; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("change 1/", &screen)) << screen;
  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;

  tmux.command("clear; " + program_test::program() + "; echo status=$?");
  ASSERT_TRUE(tmux.wait_for_text("Recent pairs", &screen)) << screen;
  EXPECT_TRUE(has(screen, "  1  " + (dir_ / "a.c").string() + "  ↔  " + (dir_ / "b.c").string())) << screen;
  tmux.type("1");
  ASSERT_TRUE(tmux.wait_for_text("change 1/", &screen)) << screen;
  EXPECT_TRUE(has(screen, "static int total(int a, int b, int c) {")) << screen;
  tmux.type("q");
  EXPECT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
}

// A name made to steer the terminal: a title change, a line feed, a bidi
// override, a screen clear and a byte of no character. Each is drawn as
// U+FFFD and none reaches the terminal itself.
TEST_F(ViewerInTmux, HostileFileNamesReachTheScreenAsReplacementCharacters) {
  const std::string name = "a\x1b]2;pwned\x07\n\u202e\x1b[2J\xff" "b.c";
  write(name, "int main() { return 1; }\n");
  write("b.c", "int main() { return 0; }\n");
  Tmux tmux;
  start(tmux, 120, 20);
  // The shell rebuilds the name from octal escapes.
  tmux.command("f=$(printf 'a\\033]2;pwned\\007\\n\\342\\200\\256\\033[2J\\377b.c'); " + program_test::program() +
               " \"$f\" b.c; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("int main() { return 1; }", &screen)) << screen;
  const std::string r = "\uFFFD";
  EXPECT_TRUE(has(screen, "a" + r + "]2;pwned" + r + r + r + r + "[2J" + r + "b.c")) << screen;
  EXPECT_NE(tmux.show("#{pane_title}"), "pwned");
  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
  EXPECT_NE(tmux.show("#{pane_title}"), "pwned");
}

}  // namespace
}  // namespace veltrane

namespace veltrane {
namespace {

TEST_F(ViewerInTmux, LongPairJumpsBetweenChangesSearchesAndHighlightsTheCounterpart) {
  std::string before, after;
  for (int i = 1; i <= 2000; ++i) {
    const std::string word = i == 700 || i == 1600 ? "omega" : "alpha";
    before += "alpha " + std::to_string(i) + "\n";
    after += word + " " + std::to_string(i) + "\n";
  }
  write("a.txt", before);
  write("b.txt", after);
  Tmux tmux;
  start(tmux, 170, 24);
  tmux.command("COLORTERM=truecolor " + program_test::program() + " a.txt b.txt");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("Ln 1, Col 1", &screen)) << screen;
  tmux.type("H");  // node highlighting on, so the counterpart is shown
  tmux.type("n");
  ASSERT_TRUE(tmux.wait_for_text("Ln 700, Col 1", &screen)) << screen;
  EXPECT_TRUE(has(screen, "change 1/2")) << screen;
  EXPECT_TRUE(has(screen, "700 omega 700")) << screen;  // the after panel followed
  // Dracula's counterpart background behind the after side's word.
  const auto styled = [&] { return tmux.run({"capture-pane", "-p", "-e", "-t", "t"}).out; };
  EXPECT_TRUE(tmux.wait_for([&](const std::string&) { return has(styled(), "48;2;99;157;173"); }, &screen))
      << styled();
  tmux.type("n");
  ASSERT_TRUE(tmux.wait_for_text("Ln 1600, Col 1", &screen)) << screen;
  EXPECT_TRUE(has(screen, "change 2/2")) << screen;
  tmux.type("n");  // wraps
  ASSERT_TRUE(tmux.wait_for_text("Ln 700, Col 1", &screen)) << screen;

  tmux.type("/");
  ASSERT_TRUE(tmux.wait_for_text(" Search ", &screen)) << screen;
  tmux.type("alpha 1999");
  ASSERT_TRUE(tmux.wait_for_text(" Search - 1 match ", &screen)) << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("Ln 1999, Col 1", &screen)) << screen;
  EXPECT_TRUE(has(screen, "1999 alpha 1999")) << screen;
  tmux.type("q");
}

// Walking through a long unchanged run keeps both panels on the same lines.
TEST_F(ViewerInTmux, PanelsStayTogetherInUnchangedCode) {
  std::string before = "x = 1\n", after = "x = 2\n";
  for (int i = 1; i <= 120; ++i) {
    const std::string line = "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    before += line;
    after += line;
  }
  write("ds_a.py", before);
  write("ds_b.py", after);
  Tmux tmux;
  start(tmux, 170, 20);
  tmux.command(program_test::program() + " ds_a.py ds_b.py");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("Ln 1, Col 1", &screen)) << screen;
  tmux.type("g");
  ASSERT_TRUE(tmux.wait_for_text(" Go to line ", &screen)) << screen;
  tmux.type("100");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("Ln 100, Col 1", &screen)) << screen;
  tmux.type("j");
  ASSERT_TRUE(tmux.wait_for_text("Ln 101, Col 1", &screen)) << screen;
  // Every row shows the same line number on both sides.
  std::istringstream rows(screen);
  int shown = 0;
  for (std::string row; std::getline(rows, row);) {
    // Each side's "NUMBER NAME = VALUE".
    std::vector<std::string> words, numbers;
    std::istringstream split(row);
    for (std::string word; split >> word;) words.push_back(word);
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
      const bool number = words[i].find_first_not_of("0123456789") == std::string::npos;
      const bool name = words[i + 1] == "x" || words[i + 1].starts_with("v");
      if (number && name && words[i + 2] == "=") numbers.push_back(words[i]);
    }
    if (numbers.empty()) continue;
    ASSERT_EQ(numbers.size(), 2u) << screen;
    EXPECT_EQ(numbers[0], numbers[1]) << screen;
    shown += numbers[0] == "101";
  }
  EXPECT_EQ(shown, 1) << screen;
  tmux.type("q");
}

// A terminal may never answer the graphics queries, and the viewer waits
// for them: a code pair never asks, a picture pair asks before its first
// frame.
TEST_F(ViewerInTmux, OnlyAPictureViewAsksTheTerminalAboutGraphics) {
  write("a.c", kBefore);
  write("b.c", kAfter);
  namespace pictures = test_support::pictures;
  pictures::Rgba picture = pictures::solid(4, 4, {255, 255, 255, 255});
  write("a.png", pictures::png(picture));
  pictures::set(picture, 1, 1, {255, 0, 0, 255});
  write("b.png", pictures::png(picture));
  struct Case {
    std::string args;
    std::string frame;
    bool asks;
  };
  const Case cases[] = {{"a.c b.c", "Ln 1, Col 1", false}, {"a.png b.png", "before: a.png", true}};
  for (const Case& c : cases) {
    Tmux tmux;
    start(tmux, 170, 20);
    const std::string log = (dir_ / "out.log").string();
    fs::remove(log);
    // What the program writes to its terminal, queries included.
    tmux.run({"pipe-pane", "-O", "-t", "t", "cat > '" + log + "'"});
    tmux.command(program_test::program() + " " + c.args + "; echo status=$?");
    std::string screen;
    ASSERT_TRUE(tmux.wait_for_text(c.frame, &screen)) << c.args << "\n" << screen;
    tmux.type("q");
    ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << c.args << "\n" << screen;
    std::string written;
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) {
      written = read("out.log");
      return has(written, "status=0");
    }, &screen)) << c.args;
    EXPECT_EQ(has(written, "[16t"), c.asks) << c.args;
  }
}

// Esc on the first diff leaves the texts unpainted, which must not read as
// "no changes".
TEST_F(ViewerInTmux, CancellingTheFirstDiffSaysSo) {
  // A pair that takes a while to diff, so that Esc meets it running; a
  // quick machine may finish first, and Esc then quits: a larger pair then.
  for (int lines : {200000, 1000000, 3000000}) {
    std::string before, after;
    for (int i = 0; i < lines; ++i) {
      before += "entry " + std::to_string(i) + " holds " + std::to_string(i * 7 % 1000) + ";\n";
      after += "entry " + std::to_string(i) + " holds " + std::to_string(i % 3 == 0 ? i * 11 % 1000 : i * 7 % 1000) + ";\n";
    }
    write("a.txt", before);
    write("b.txt", after);
    Tmux tmux;
    start(tmux, 120, 20);
    tmux.command(program_test::program() + " a.txt b.txt; echo status=$?");
    std::string screen;
    ASSERT_TRUE(tmux.wait_for_text("(Esc cancels)", &screen)) << screen;
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for([](const std::string& s) { return has(s, "Diff cancelled") || has(s, "status="); },
                              &screen))
        << screen;
    if (has(screen, "status=")) continue;
    EXPECT_TRUE(has(screen, "Diff cancelled: no changes are shown. Press r to diff again.")) << screen;
    EXPECT_TRUE(has(screen, "entry 0 holds")) << screen;
    tmux.type("q");
    return;
  }
  ADD_FAILURE() << "every diff ended before Esc reached it";
}

}  // namespace
}  // namespace veltrane
