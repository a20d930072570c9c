// Every key the help screen lists, pressed in a real terminal, doing what
// the help says it does.
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "main/tmux_test_util.h"
#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"
#include "testing/tmux.h"
#include "tui/components/help_modal.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using HelpKey = std::pair<std::string, std::string>;  // section, key column

// The list comes from the help screen itself and feeds both the test cases and the completeness
// test. A key added to the help thus becomes a case at once, and fails until checks() knows it.
std::vector<HelpKey> help_keys() {
  std::vector<HelpKey> out;
  for (const auto& key : tui::components::help_modal::help_keys()) {
    out.emplace_back(std::string(key.section), std::string(key.keys));
  }
  return out;
}

using tmux_test::has;

// 120 rows, three of them changed.
std::string rows(bool changed) {
  // Rows 30, 60, 90 and 120 carry the extra word. The number is padded to three digits, which
  // makes "row 07" match exactly the ten rows 070 to 079.
  std::string text;
  for (int i = 1; i <= 120; ++i) {
    text += fmt::format("row {:03}", i);
    if (changed && i % 30 == 0) text += " changed";
    text += ".\n";
  }
  return text;
}

// A picture whose halves differ across and down, so that panning over it
// changes what is drawn.
std::string halves(test_support::pictures::Pixel left, test_support::pictures::Pixel right) {
  auto picture = test_support::pictures::solid(32, 16, left);
  // The lower left quarter is yellow in every picture. Panning sideways crosses the edge at x =
  // 16; panning up or down shows a change only over the left half, at y = 8.
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      if (x >= 16) test_support::pictures::set(picture, x, y, right);
      if (x < 16 && y >= 8) test_support::pictures::set(picture, x, y, {255, 255, 0, 255});
    }
  }
  return test_support::pictures::png(picture);
}

std::string two_frames(test_support::pictures::Pixel first, test_support::pictures::Pixel second) {
  using test_support::pictures::solid;
  return test_support::pictures::apng(8, 8, {{solid(8, 8, first)}, {solid(8, 8, second)}});
}

// Both sides open with the same include line, which the check for S looks for in the styled
// screen.
constexpr const char* kBeforeC = "#include <stdio.h>\n\nint total(int a, int b) {\n    return a + b;\n}\n";
constexpr const char* kAfterC = "#include <stdio.h>\n\nint total(int a, int b, int c) {\n    return a + b + c;\n}\n";

// SGR mouse report: button code, 1-based column and row, press or release.
std::vector<std::string> mouse(int button, int column, int row, bool press = true) {
  // With -H, tmux takes the arguments that follow as hexadecimal character codes. The report can
  // then go through keys() like a key name: mouse(65, 10, 6) starts with 1b 5b 3c 36 35.
  std::vector<std::string> hex = {"-H"};
  for (char c : fmt::format("\x1b[<{};{};{}{}", button, column, row, press ? 'M' : 'm')) {
    hex.push_back(fmt::format("{:02x}", static_cast<unsigned char>(c)));
  }
  return hex;
}

// Runs one check per listed key against the real program. open() writes the fixture files, has
// shell() replace the terminal, starts the viewer and waits for its first screen; a check then
// alternates between sending keys and waiting for their effect. The waits leave the last capture
// in screen_ for closer looks, and share missed_, so that one failure does not cost a timeout for
// every later step.
class HelpKeysInTmux : public tmux_test::ViewerTmuxTest, public ::testing::WithParamInterface<HelpKey> {
 protected:
  HelpKeysInTmux() : ViewerTmuxTest("help-keys") {}
  void TearDown() override {
    // As a member, the terminal would outlive the base class's TearDown; resetting it here ends it
    // first.
    tmux_.reset();
    ViewerTmuxTest::TearDown();
  }

  // A fresh terminal with a shell in the fixture directory.
  // Each check starts from the default settings.
  void shell(std::uint16_t width = 100, std::uint16_t height = 30) {
    // The old terminal goes before the settings file does, so that a viewer still running in it
    // cannot save the file again.
    tmux_.reset();
    fs::remove(dir_ / "config" / "config.toml");
    tmux_.emplace();
    start(*tmux_, width, height);
  }
  // The viewer on `args` in a fresh terminal; one panel at this width.
  void open(const std::string& args = "a.txt b.txt", std::uint16_t width = 100, const std::string& prefix = "") {
    // All fixtures are written anew on each call, so a check that has overwritten a.txt or b.txt
    // gets the small files back by opening again.
    write("a.txt", rows(false));
    write("b.txt", rows(true));
    write("a.c", kBeforeC);
    write("b.c", kAfterC);
    write("a.png", halves({255, 0, 0, 255}, {0, 0, 255, 255}));
    write("b.png", halves({0, 200, 0, 255}, {0, 0, 255, 255}));
    write("a_anim.png", two_frames({255, 0, 0, 255}, {0, 255, 0, 255}));
    write("b_anim.png", two_frames({255, 0, 0, 255}, {0, 0, 255, 255}));
    std::string notes_before = rows(false), notes_after = rows(true);
    // notes.txt and both pictures differ between the archives while same.txt does not. That gives
    // the archive checks one member to hide, one to read, and two pictures to show together.
    write("a.zip", test_support::fixtures::zip_of({{"notes.txt", notes_before},
                                                   {"same.txt", "same\n"},
                                                   {"p1.png", halves({255, 0, 0, 255}, {0, 0, 0, 255})},
                                                   {"p2.png", halves({0, 0, 0, 255}, {255, 0, 0, 255})}}));
    write("b.zip", test_support::fixtures::zip_of({{"notes.txt", notes_after},
                                                   {"same.txt", "same\n"},
                                                   {"p1.png", halves({0, 255, 0, 255}, {0, 0, 0, 255})},
                                                   {"p2.png", halves({0, 0, 0, 255}, {0, 255, 0, 255})}}));
    write("outer_a.zip", test_support::fixtures::zip_of({{"inner.zip", test_support::fixtures::zip_of({{"x.txt", "x\n"}})}}));
    write("outer_b.zip", test_support::fixtures::zip_of({{"inner.zip", test_support::fixtures::zip_of({{"x.txt", "y\n"}})}}));
    shell(width);
    // The shell prints the status once the viewer has ended. The clear wipes the typed command,
    // which itself contains "status=", so that finding this text later means the viewer is gone.
    tmux_->command("clear; " + prefix + program_test::program() + " " + args + "; echo status=$?");
    // Text pairs are ready when the cursor position shows; pictures and archives are known by the
    // arrow. A failed ASSERT leaves only this function, not the calling check, whose later waits
    // then return at once through missed_.
    ASSERT_TRUE(wait(args.ends_with(".txt") || args.ends_with(".c") ? "Ln 1, Col 1" : " -> "));
  }

  // After a check's first miss its later waits give up at once: each would
  // only time out.
  bool wait(const std::string& text) {
    if (missed_) return false;
    if (tmux_->wait_for_text(text, &screen_)) return true;
    ADD_FAILURE() << "never shown: " << text << "\n" << screen_;
    missed_ = true;
    return false;
  }
  // Succeeds on the first capture without the text, and so also when the text has not appeared
  // yet. A check that wants to see something close has to wait for it to open first.
  bool gone(const std::string& text) {
    if (missed_) return false;
    if (tmux_->wait_for([&](const std::string& s) { return !has(s, text); }, &screen_)) return true;
    ADD_FAILURE() << "never went: " << text << "\n" << screen_;
    missed_ = true;
    return false;
  }
  void type(const std::string& text) { tmux_->type(text); }
  void keys(const std::vector<std::string>& names) { tmux_->keys(names); }
  // Presses `key` until `text` shows, at most `times` times.
  bool press_until(const std::string& key, const std::string& text, int times) {
    if (missed_) return false;
    for (int i = 0; i < times; ++i) {
      keys({key});
      // A press that does not reach the text uses up this wait before the next press is made,
      // unless the "Ln " position has left the screen, which ends the wait early. The text is
      // therefore tested once more after it.
      if (tmux_->wait_for([&](const std::string& s) { return has(s, text) || !has(s, "Ln "); }, &screen_) &&
          has(screen_, text)) {
        return true;
      }
    }
    ADD_FAILURE() << key << " never reached " << text << "\n" << screen_;
    missed_ = true;
    return false;
  }
  // Status 0 asks for more than an end: a viewer killed by a signal would leave another number.
  void quits() { wait("status=0"); }
  std::string config() { return read("config/config.toml"); }
  // The file is written by another process, at its own time, so it is polled every 20 ms for up to
  // 30 seconds. The text may stand anywhere in it.
  bool config_has(const std::string& text) {
    if (missed_) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (has(config(), text)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "never saved: " << text << "\n" << config();
    missed_ = true;
    return false;
  }
  // With -e the capture keeps the colour sequences, so a drawing that changes in colour alone
  // still compares as different.
  std::string styled() { return tmux_->run({"capture-pane", "-p", "-e", "-t", "t"}).out; }
  // Presses `key` and waits until the drawing differs from before.
  bool redraws(const std::vector<std::string>& key) {
    if (missed_) return false;
    // Taken before the keys are sent; a capture made afterwards might already hold the new
    // drawing, and the wait would then never see a difference.
    const std::string was = styled();
    keys(key);
    if (tmux_->wait_for([&](const std::string&) { return styled() != was; }, &screen_)) return true;
    ADD_FAILURE() << "nothing redrawn after " << key.front() << "\n" << screen_;
    missed_ = true;
    return false;
  }

  // One check per key the help lists; each runs in a terminal of its own.
  std::map<HelpKey, std::function<void()>> checks();

  std::optional<Tmux> tmux_;
  std::string screen_;
  // Stays set for the rest of the test, across further calls of open(). The next test has a
  // fixture object of its own and starts with false.
  bool missed_ = false;
};

// Building the map runs none of the checks, which lets the completeness test read its keys without
// a terminal. The functions use this fixture object and must not be called after it is gone. Each
// key has to equal the help's section and key column to the letter.
std::map<HelpKey, std::function<void()>> HelpKeysInTmux::checks() {
  // Static, because the checks run after this function has returned. Giving the name, the address
  // and the branch on the command line keeps the commits independent of the machine's git
  // settings.
  static const std::string git = "git -c user.name=t -c user.email=t@t -c init.defaultBranch=main";
  return {
      {{"Navigation", "Tab"},
       [&] {
         // At the default width of 100 one panel shows at a time, so its title tells which side
         // has the focus. The second Tab comes round to the first side.
         open();
         wait(" Before  - a.txt");
         keys({"Tab"});
         wait(" After  - b.txt");
         keys({"Tab"});
         wait(" Before  - a.txt");
       }},
      {{"Navigation", "h/j/k/l"},
       [&] {
         open();
         // The four moves go round a square, from 1,1 by way of 2,1 and 2,2 back to 1,1. Each key
         // thus leads to a position other than the one before, and a key without effect is
         // noticed.
         type("j");
         wait("Ln 2, Col 1");
         type("l");
         wait("Ln 2, Col 2");
         type("h");
         wait("Ln 2, Col 1");
         type("k");
         wait("Ln 1, Col 1");
       }},
      {{"Navigation", "Arrow keys"},
       [&] {
         open();
         keys({"Down"});
         wait("Ln 2, Col 1");
         keys({"Right"});
         wait("Ln 2, Col 2");
         keys({"Left"});
         wait("Ln 2, Col 1");
         keys({"Up"});
         wait("Ln 1, Col 1");
       }},
      {{"Navigation", "Enter"},
       [&] {
         open("a.c b.c");
         keys({"Enter"});
         wait(" After  - b.c");
         keys({"Enter"});
         wait(" Before  - a.c");
       }},
      {{"Navigation", "n/p"},
       [&] {
         open();
         // Rows 30 and 60 are the first two changed ones. Allowing more than one press keeps the
         // check valid if the viewer stops somewhere in between.
         press_until("n", "Ln 30, ", 2);
         press_until("n", "Ln 60, ", 3);
         press_until("p", "Ln 30, ", 3);
       }},
      {{"Navigation", "g"},
       [&] {
         open();
         type("g");
         wait(" Go to line ");
         type("50");
         keys({"Enter"});
         wait("Ln 50, Col 1");
         gone(" Go to line ");
       }},
      {{"Navigation", "/"},
       [&] {
         open();
         type("/");
         wait(" Search ");
         type("row 07");
         wait(" Search - 10 matches ");
         keys({"Enter"});
         wait("Ln 70, Col 1");
         wait("match 1/10");
         // A bare Enter repeats the last search.
         type("k");
         wait("Ln 69, Col 1");
         type("/");
         wait(" Enter: repeat 'row 07' ");
         keys({"Enter"});
         gone(" Search ");
         wait("Ln 70, Col 1");
         wait("match 1/10");
         // Enter on an erased query clears the highlights for good.
         type("/");
         type("x");
         // Typing a letter and erasing it sets this apart from the bare Enter above: the dialog
         // now offers to clear the highlights, not to repeat the search.
         keys({"BSpace"});
         gone("match ");
         wait(" Enter: clear highlights ");
         keys({"Enter"});
         gone(" Search ");
         wait("Ln 70, Col 1");
         // Asked again after the dialog has closed, since the highlights must not come back with
         // the normal screen.
         gone("match ");
       }},
      {{"Navigation", ">/<"},
       [&] {
         open();
         type("/");
         type("row 07");
         keys({"Enter"});
         wait("Ln 70, Col 1");
         type(">");
         // Rows 070 and 071 both match, so the next match is just one line down.
         wait("Ln 71, Col 1");
         wait("match 2/10");
         type("<");
         wait("Ln 70, Col 1");
       }},
      {{"Navigation", "Ctrl-d/Ctrl-u"},
       [&] {
         open();
         keys({"C-d"});
         // The comma matters: "Ln 1" alone would also be found in "Ln 16, ".
         gone("Ln 1, ");
         keys({"C-u"});
         wait("Ln 1, Col 1");
       }},
      {{"Navigation", "Ctrl-e/Ctrl-y"},
       [&] {
         open();
         keys({"C-e"});
         gone("row 001.");
         // The view scrolls while the cursor position stays. screen_ still holds the capture in
         // which row 001 was gone, so both facts are read from the same moment.
         EXPECT_TRUE(has(screen_, "Ln 1, Col 1")) << screen_;
         keys({"C-y"});
         wait("row 001.");
         EXPECT_TRUE(has(screen_, "Ln 1, Col 1")) << screen_;
       }},
      {{"Navigation", "Page Up/Down"},
       [&] {
         open();
         // The terminal has 30 lines, so row 040 cannot be in view together with row 001.
         keys({"NPage"});
         gone("row 001.");
         wait("row 040.");
         keys({"PPage"});
         wait("row 001.");
       }},
      {{"Navigation", "Home/End"},
       [&] {
         open();
         keys({"End"});
         wait("row 120.");
         gone("row 001.");
         keys({"Home"});
         wait("row 001.");
         wait("Ln 1, Col 1");
       }},
      {{"Navigation", "Mouse"},
       [&] {
         open();
         // Lets a program's clipboard escape sequence fill a tmux buffer, which show-buffer reads
         // below.
         tmux_->run({"set-option", "-g", "set-clipboard", "on"});
         keys(mouse(65, 10, 6));  // wheel down
         gone("row 001.");
         keys(mouse(64, 10, 6));
         wait("row 001.");
         // A click places the cursor.
         keys(mouse(0, 12, 6));
         // The same button code with the release flag completes the click.
         keys(mouse(0, 12, 6, false));
         gone("Ln 1, Col 1");
         // A drag selects and copies on release.
         keys(mouse(0, 6, 3));
         // Code 32 is movement with the left button held, so the drag runs from column 6 to column
         // 10 of one line.
         keys(mouse(32, 10, 3));
         keys(mouse(0, 10, 3, false));
         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::string copied;
         // The text arrives in the buffer some time after the release, so an empty answer means
         // "not yet" until the deadline.
         while (copied.empty() && std::chrono::steady_clock::now() < deadline) {
           copied = tmux_->run({"show-buffer"}).out;
           if (copied.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
         }
         // Four columns of movement give four characters, from the second letter of "row" to the
         // first digit.
         EXPECT_EQ(copied, "ow 0");
       }},
      {{"Files and diffing", "o"},
       [&] {
         open();
         type("o");
         wait("Select the BEFORE file - ");
         keys({"Escape"});
         gone("Select the BEFORE file - ");
         wait("Ln 1, Col 1");
       }},
      {{"Files and diffing", "1-9"},
       [&] {
         open();
         type("q");
         quits();
         // Started without files, the program offers the pairs it has opened before. The run just
         // ended has put a.txt and b.txt there, and the key 1 opens them.
         tmux_->command("clear; " + program_test::program() + "; echo status=$?");
         wait("Recent pairs");
         type("1");
         wait(" Before  - a.txt");
         wait("row 001.");
       }},
      {{"Files and diffing", "r"},
       [&] {
         open();
         // The file changes on disk while the viewer is open; the new first row can show only once
         // the pair has been read again.
         write("a.txt", "fresh row.\n" + rows(false));
         type("r");
         wait("fresh row.");
       }},
      {{"Files and diffing", "e"},
       [&] {
         open("a.txt b.txt", 100, "VISUAL='printf \"%s\\n\" >edited.txt' ");
         type("jj");
         wait("Ln 3, Col 1");
         type("e");
         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::string edited;
         while (edited.empty() && std::chrono::steady_clock::now() < deadline) {
           edited = read("edited.txt");
           if (edited.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
         }
         EXPECT_TRUE(edited.starts_with("+3\n") && edited.ends_with("a.txt\n")) << edited;
         // After the editor returns, the viewer must be back with the cursor on the same line.
         wait("Ln 3, Col 1");
       }},
      {{"Files and diffing", "G"},
       [&] {
         fs::create_directories(dir_ / "repo");
         write("repo/x.txt", "x one\n");
         write("repo/y.txt", "y one\n");
         shell(170);
         tmux_->command("cd repo && " + git + " init -q . && " + git + " add . && " + git +
                        " commit -qm one && echo x two >> x.txt && echo y two >> y.txt && echo repo-ready");
         // The newline in front tells the printed word from the typed command, which contains
         // "echo repo-ready". As the steps are chained with &&, the word also proves that each of
         // them succeeded.
         wait("\nrepo-ready");
         tmux_->command(program_test::program() + " x.txt y.txt; echo status=$?");
         wait("Ln 1, Col 1");
         type("G");
         // Both files were changed after the commit, hence two entries. Enter opens the first,
         // x.txt.
         wait("Working tree (2)");
         keys({"Enter"});
         wait("file 1/2 (working tree)");
         wait("x two");
       }},
      {{"Files and diffing", "]/["},
       [&] {
         fs::create_directories(dir_ / "repo2");
         write("repo2/x.txt", "x one\n");
         write("repo2/y.txt", "y one\n");
         shell(170);
         tmux_->command("cd repo2 && " + git + " init -q . && " + git + " add . && " + git +
                        " commit -qm one && echo x two >> x.txt && echo y two >> y.txt && echo repo-ready");
         wait("\nrepo-ready");
         tmux_->command(program_test::program() + " --review; echo status=$?");
         wait("Working tree (2)");
         keys({"Enter"});
         // Going forward and back is checked by the file's contents as well as by the counter, so
         // a header that moves on alone does not pass.
         wait("file 1/2 (working tree)");
         type("]");
         wait("file 2/2 (working tree)");
         wait("y two");
         type("[");
         wait("file 1/2 (working tree)");
         wait("x two");
       }},
      {{"Files and diffing", "Esc"},
       [&] {
         // A pair that takes a while to diff, so that Esc meets it running.
         // A quick machine may finish first, and Esc then quits the viewer:
         // a larger pair is tried then.
         for (int lines : {200000, 1000000, 3000000}) {
           // Each round starts a new viewer on the small files: their rows are the earlier result
           // that has to survive, and a round that ended in quitting has left no viewer.
           open();
           std::string big_before, big_after;
           for (int i = 0; i < lines; ++i) {
             big_before += fmt::format("entry {} holds {};\n", i, i * 7 % 1000);
             // Every third entry may differ: number 3 holds 21 before and 33 after. Entry 0 holds
             // 0 on both sides.
             big_after += fmt::format("entry {} holds {};\n", i, i % 3 == 0 ? i * 11 % 1000 : i * 7 % 1000);
           }
           write("a.txt", big_before);
           write("b.txt", big_after);
           type("r");
           wait("(Esc cancels)");
           keys({"Escape"});
           gone("(Esc cancels)");
           if (missed_) return;
           // Two outcomes are possible once the progress text is gone: the rows of the small pair,
           // or the shell's status line if Esc came too late. Only the second leads to a larger
           // pair.
           tmux_->wait_for([](const std::string& s) { return has(s, "row 001.") || has(s, "status="); }, &screen_);
           if (has(screen_, "status=")) continue;
           // The previous result stays, and the viewer with it.
           wait("row 001.");
           // Text from the large files would mean that the cancelled diff had replaced the result
           // after all.
           EXPECT_FALSE(has(screen_, "entry 0 holds")) << screen_;
           EXPECT_FALSE(has(screen_, "status=")) << screen_;
           return;
         }
         ADD_FAILURE() << "every diff ended before Esc reached it";
       }},
      {{"Pictures", "t"},
       [&] {
         open("a.png b.png", 220);
         wait("view: side by side (t)");
         // Five presses go through the views in this order and end where they began.
         for (const char* view : {"changed areas", "difference", "blend", "swipe", "side by side"}) {
           type("t");
           wait(fmt::format("view: {} (t)", view));
         }
       }},
      {{"Pictures", "h/l, Left/Right"},
       [&] {
         open("a.png b.png", 220);
         // Four presses from side by side lead to swipe: changed areas, difference, blend, swipe.
         for (int i = 0; i < 4; ++i) type("t");
         wait("view: swipe (t)");
         redraws({"l"});
         redraws({"h"});
         redraws({"Right"});
         redraws({"Left"});
       }},
      {{"Pictures", ",/. and Space"},
       [&] {
         open("a_anim.png b_anim.png", 220);
         wait(",/. step, space plays");
         // Takes 20 bytes from the marker on, enough to include the frame number, and is empty
         // while no marker shows. It reads screen_, so the waits below rely on wait_for keeping
         // that up to date.
         const auto frame = [&] {
           const auto at = screen_.find(" · frame ");
           return at == std::string::npos ? std::string() : screen_.substr(at, 20);
         };
         const std::string first = frame();
         type(".");
         // The result of this wait is ignored on purpose: the comparison after it reports the
         // failure together with the screen, and later steps still run.
         tmux_->wait_for([&](const std::string&) { return frame() != first; }, &screen_);
         EXPECT_NE(frame(), first) << screen_;
         type(",");
         tmux_->wait_for([&](const std::string&) { return frame() == first; }, &screen_);
         EXPECT_EQ(frame(), first) << screen_;
         keys({"Space"});
         wait("space pauses");
         keys({"Space"});
         wait("space plays");
       }},
      {{"Pictures", "+/-, HJKL"},
       [&] {
         open("a.png b.png", 220);
         type("+");
         wait("zoom 2x (+/-, HJKL pan)");
         type("+");
         // Each press doubles the zoom. Panning is tried at 4x, and each direction must change the
         // drawing.
         wait("zoom 4x");
         redraws({"L"});
         redraws({"H"});
         // A pan step is a fraction of the picture: a few of them down and up.
         redraws({"J", "J", "J", "J"});
         redraws({"K", "K", "K", "K"});
         type("-");
         wait("zoom 2x");
         type("-");
         // Back at the plain size the text names only the key that zooms in.
         wait(" · +: zoom");
       }},
      {{"Pictures", "b"},
       [&] {
         open("a.png b.png", 220);
         gone("half blocks (b: pixels)");
         type("b");
         wait(" · half blocks (b: pixels)");
         type("b");
         gone("half blocks (b: pixels)");
       }},
      {{"Archives and other containers", "j/k, Down/Up"},
       [&] {
         open("a.zip b.zip", 220);
         type("j");
         wait(" · notes.txt");
         type("j");
         // From notes.txt the next member is p1.png, because the equal same.txt is not listed at
         // first.
         wait(" · p1.png");
         type("k");
         wait(" · notes.txt");
         keys({"Down"});
         wait(" · p1.png");
         keys({"Up"});
         wait(" · notes.txt");
       }},
      {{"Archives and other containers", "a"},
       [&] {
         open("a.zip b.zip", 220);
         wait("showing changed (a: all)");
         // Checked before the key is pressed; otherwise its showing up afterwards would prove
         // nothing.
         EXPECT_FALSE(has(screen_, "same.txt")) << screen_;
         type("a");
         wait("showing all (a: changed)");
         wait("same.txt");
         type("a");
         wait("showing changed (a: all)");
       }},
      {{"Archives and other containers", "g"},
       [&] {
         open("a.zip b.zip", 220);
         type("g");
         wait("every changed picture member (g: one at a time)");
         type("g");
         gone("every changed picture member");
       }},
      {{"Archives and other containers", "J/K, PgDn/PgUp"},
       [&] {
         open("a.zip b.zip", 220);
         type("j");
         wait("notes.txt: veltrane says");
         const auto row = [&] {
           const auto at = screen_.find(" · row ");
           // The marker is 8 bytes long, since the middle dot takes two. The search from at + 8
           // thus finds the blank behind the number, and a screen with " · row 12 " gives " · row
           // 12".
           return at == std::string::npos ? std::string() : screen_.substr(at, screen_.find(' ', at + 8) - at);
         };
         // A key's effect may reach the screen in more than one frame: the
         // row counts once it has held for a few captures.
         const auto settled = [&] {
           std::string held = row();
           // Eight equal readings in a row are needed, and a different one starts the count again,
           // so the position has to hold for at least 160 ms.
           for (int same = 0; same < 8;) {
             // A predicate that is always true makes this a single fresh capture into screen_.
             tmux_->wait_for([](const std::string&) { return true; }, &screen_);
             same = row() == held ? same + 1 : 0;
             held = row();
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
           }
           return held;
         };
         const auto moves = [&](const std::vector<std::string>& key, const std::string& from) {
           keys(key);
           // An empty reading does not count as movement: the marker may be off the screen for a
           // moment while the viewer redraws.
           tmux_->wait_for([&](const std::string&) { return !row().empty() && row() != from; }, &screen_);
           EXPECT_FALSE(row().empty() || row() == from) << key.front() << "\n" << screen_;
           return settled();
         };
         // The starting position is read only once it has settled. A late frame from the j above
         // would otherwise pass for the effect of J.
         const std::string first = moves({"J"}, settled());
         const std::string second = moves({"J"}, first);
         // One step back has to end exactly where the first step did.
         EXPECT_EQ(moves({"K"}, second), first);
         const auto number = [](const std::string& r) { return std::stoi(r.substr(r.find("row ") + 4)); };
         const std::string paged = moves({"NPage"}, first);
         // How far a page goes depends on the panel's height, so the paging keys are held only to
         // a direction. The rows are compared as numbers because as text "9" would sort after
         // "12".
         EXPECT_GT(number(paged), number(first));
         EXPECT_LT(number(moves({"PPage"}, paged)), number(paged));
       }},
      {{"Archives and other containers", "Enter"},
       [&] {
         open("a.zip b.zip", 220);
         type("j");
         wait(" · notes.txt");
         keys({"Enter"});
         wait(" Before  notes.txt");
         // Backspace returns from the member to the archive's list, known by its filter text.
         keys({"BSpace"});
         wait("showing changed (a: all)");
         // A member that is itself an archive opens in place.
         type("q");
         quits();
         // The first viewer has to end before this, as the shell takes the command only then.
         tmux_->command("clear; " + program_test::program() + " outer_a.zip outer_b.zip; echo status=$?");
         wait("inner.zip");
         type("j");
         keys({"Enter"});
         wait("(Backspace: back)");
         keys({"BSpace"});
         gone("(Backspace: back)");
       }},
      {{"Appearance", "M, c"},
       [&] {
         open();
         type("M");
         wait("Highlighting settings · Extended");
         type("1");
         wait("Highlighting settings · Minimal");
         // Read while the dialog is still open: the choice is saved as it is made, not on closing.
         config_has("leading_whitespace = false");
         keys({"Tab"});
         wait("Layout settings");
         keys({"BTab"});
         wait("Highlighting settings · Minimal");
         keys({"Enter"});
         gone("Highlighting settings");
         // Closing with Enter must leave the saved choice in place.
         EXPECT_TRUE(has(config(), "leading_whitespace = false")) << config();
         // A colour typed on the Colors tab forks the theme to Custom.
         type("c");
         wait("Syntax colors:");
         keys({"Down", "Down", "Down", "Enter"});
         wait("type #rrggbb");
         // Seven erasures for the seven characters of a colour in the form #rrggbb, the hash sign
         // included.
         keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
         type("#123456");
         keys({"Enter"});
         config_has("insert_bg = \"#123456\"");
         // Changing one colour must also change the theme's name in the same file.
         config_has("theme = \"Custom\"");
         keys({"Escape"});
         gone("Syntax colors:");
       }},
      {{"Appearance", "v"},
       [&] {
         open();
         type("v");
         wait("[layout: dual]");
         config_has("layout = \"Dual\"");
         type("v");
         wait("[layout: single]");
         config_has("layout = \"Single\"");
       }},
      {{"Appearance", "S"},
       [&] {
         open("a.c b.c", 170);
         wait("#include <stdio.h>");
         // Coloured, the line's words are cut apart by colour changes.
         const auto coloured = [&] { return !has(styled(), "#include <stdio.h>"); };
         EXPECT_TRUE(coloured()) << styled();
         type("S");
         // Colour cannot be told from the plain text the predicate is handed, so it is ignored and
         // a styled capture is made each time. The EXPECT after it gives the verdict.
         tmux_->wait_for([&](const std::string&) { return !coloured(); }, &screen_);
         EXPECT_FALSE(coloured()) << styled();
         type("S");
         tmux_->wait_for([&](const std::string&) { return coloured(); }, &screen_);
         EXPECT_TRUE(coloured()) << styled();
       }},
      {{"Appearance", "H"},
       [&] {
         open();
         type("H");
         // Only the saved setting is looked at here. The first press turns it on, so the key is
         // seen to work both ways.
         config_has("node_highlight = true");
         type("H");
         config_has("node_highlight = false");
       }},
      {{"Other", "?"},
       [&] {
         open();
         type("?");
         wait(" Help - j/k scroll, ? or Esc to close ");
         type("?");
         gone(" Help - j/k scroll");
         wait("Ln 1, Col 1");
       }},
      {{"Other", "q or Esc"},
       [&] {
         open();
         type("q");
         quits();
         // The first viewer has ended, so the second way of quitting needs a new one.
         open();
         keys({"Escape"});
         quits();
         // In a dialog q is a letter and Esc closes the dialog only.
         open();
         type("/");
         // The word begins with q, the very key that would quit outside a dialog.
         type("query");
         wait("/query");
         keys({"Escape"});
         gone("/query");
         EXPECT_FALSE(has(screen_, "status=")) << screen_;
         type("q");
         quits();
       }},
      {{"Other", "Ctrl-C"},
       [&] {
         open();
         type("?");
         wait(" Help - j/k scroll");
         // Pressed with the help open, so the key has to work from inside a dialog too. Status 0
         // shows that the viewer handled it and was not killed by the interrupt, for which the
         // shell would report 130.
         keys({"C-c"});
         quits();
       }},
      {{"Other", "Ctrl-Z"},
       [&] {
         open();
         keys({"C-z"});
         gone("Ln 1, Col 1");
         // tmux reports 0 when the normal screen is in use: the viewer must give the shell its
         // screen back before it stops, and take the alternate one again after fg.
         EXPECT_EQ(tmux_->show("#{alternate_on}"), "0");
         tmux_->command("fg");
         wait("Ln 1, Col 1");
         EXPECT_EQ(tmux_->show("#{alternate_on}"), "1");
       }},
  };
}

TEST_P(HelpKeysInTmux, DoesWhatTheHelpSays) {
  // The map is kept in a local because the iterator below points into it. The local hides the
  // method's name, hence the explicit this.
  auto checks = this->checks();
  const auto check = checks.find(GetParam());
  // Stops here for a key without an entry, as the end iterator must not be followed.
  ASSERT_NE(check, checks.end()) << "no check for " << GetParam().first << ": " << GetParam().second;
  check->second();
}

// Letters and digits as they are, a slash as "or", anything else by its code.
std::string case_name(const ::testing::TestParamInfo<HelpKey>& info) {
  // GoogleTest accepts only letters, digits and underscores in such names. ("Navigation", ">/<")
  // becomes Navigation_x3E_or_x3C.
  std::string name;
  for (char c : info.param.first + " " + info.param.second) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (c == '/') {
      name += "_or_";
    } else if (c == ' ' || c == '-') {
      name += '_';
    } else {
      name += fmt::format("x{:02X}", static_cast<unsigned char>(c));
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpKeysInTmux, ::testing::ValuesIn(help_keys()), case_name);

// The table of checks against the help, without a terminal.
class HelpKeyChecks : public HelpKeysInTmux {
 protected:
  // Left empty so that the base class's setup does not run. These tests have no parameter either,
  // so nothing they call may use GetParam(); building the map of checks does not.
  void SetUp() override {}
};

TEST_F(HelpKeyChecks, EveryListedKeyHasACheckAndNoCheckIsStale) {
  // The sets are compared in both directions: a listed key without a check fails by name, and so
  // does a check whose key has left the help or been reworded there.
  std::set<HelpKey> listed, checked;
  for (const HelpKey& key : help_keys()) listed.insert(key);
  for (const auto& [key, check] : checks()) checked.insert(key);
  for (const HelpKey& key : listed) EXPECT_TRUE(checked.contains(key)) << "no check for " << key.first << ": " << key.second;
  for (const HelpKey& key : checked) EXPECT_TRUE(listed.contains(key)) << "not in the help: " << key.first << ": " << key.second;
}

}  // namespace
}  // namespace veltrane
