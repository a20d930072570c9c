// The viewer's dialogs opened from a real terminal.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "main/tmux_test_util.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using tmux_test::has;

// Adds a "pick" subdirectory, so the file selector opens on a listing that holds only what the
// test wrote.
class DialogsInTmux : public tmux_test::ViewerTmuxTest {
 protected:
  DialogsInTmux() : ViewerTmuxTest("dialogs") {}
  void SetUp() override {
    ViewerTmuxTest::SetUp();
    // With an empty dir_ the path would be just "pick", created in whatever directory the test
    // runs from.
    if (!dir_.empty()) fs::create_directories(dir_ / "pick");
  }
  // Hides the base method of the same name and fixes the size at 150 by 30.
  void start(Tmux& tmux) { ViewerTmuxTest::start(tmux, 150, 30); }
};

// The counterpart of wait_for_text: it waits until the text has left the screen. A single check
// straight after a key could still see the old frame.
bool gone(Tmux& tmux, const std::string& text, std::string* screen) {
  return tmux.wait_for([&](const std::string& s) { return !has(s, text); }, screen);
}

TEST_F(DialogsInTmux, TheFileSelectorFillsAPanelAndTheOtherDialogsOpenAndClose) {
  write("pick/alpha.txt", "alpha one\nalpha two\n");
  write("pick/beta.txt", "beta\n");
  write("pick/.secret", "hidden\n");
  Tmux tmux;
  start(tmux);
  // The program starts without paths and from inside pick, so both panels are empty and the
  // selector lists that directory.
  tmux.command("cd pick && " + program_test::program() + "; echo status=$?");
  std::string screen;
  ASSERT_TRUE(tmux.wait_for_text("o:open", &screen)) << screen;

  tmux.type("o");
  ASSERT_TRUE(tmux.wait_for_text("beta.txt", &screen)) << screen;
  EXPECT_TRUE(has(screen, "Select the BEFORE file - ")) << screen;
  EXPECT_TRUE(has(screen, "../")) << screen;
  EXPECT_FALSE(has(screen, ".secret")) << screen;
  // Ctrl+H shows dot-files; typing filters, q included.
  tmux.keys({"C-h"});
  ASSERT_TRUE(tmux.wait_for_text(".secret", &screen)) << screen;
  // No name contains "alq", so alpha.txt vanishes as well. Deleting the q leaves "al", which
  // brings back alpha.txt but not beta.txt.
  tmux.type("alq");
  ASSERT_TRUE(tmux.wait_for_text("filter: alq", &screen)) << screen;
  EXPECT_FALSE(has(screen, "alpha.txt")) << screen;
  tmux.keys({"BSpace"});
  ASSERT_TRUE(tmux.wait_for_text("alpha.txt", &screen)) << screen;
  EXPECT_FALSE(has(screen, "beta.txt")) << screen;
  tmux.keys({"Down", "Enter"});
  // The second line of the file can only come from its content, so this shows that the file was
  // loaded and not merely listed.
  ASSERT_TRUE(tmux.wait_for_text("alpha two", &screen)) << screen;

  // Help scrolls and closes.
  tmux.type("?");
  ASSERT_TRUE(tmux.wait_for_text("Help - j/k scroll, ? or Esc to close", &screen)) << screen;
  EXPECT_TRUE(has(screen, "Colors (current theme)")) << screen;
  // One step down is enough to push the heading off the dialog, which proves that it scrolled.
  tmux.type("j");
  ASSERT_TRUE(gone(tmux, "Colors (current theme)", &screen)) << screen;
  // Had this q ended the viewer, the settings menu awaited below would never open.
  tmux.type("q");  // not a quit here
  tmux.keys({"Escape"});
  ASSERT_TRUE(gone(tmux, "Help - j/k scroll", &screen)) << screen;

  // The settings menu: Layout tab, a layout change saved, closed with Esc.
  tmux.type("M");
  ASSERT_TRUE(tmux.wait_for_text("Highlighting settings", &screen)) << screen;
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.wait_for_text("Layout settings", &screen)) << screen;
  tmux.keys({"Right"});
  ASSERT_TRUE(tmux.wait_for_text("< dual >", &screen)) << screen;
  tmux.keys({"Escape"});
  ASSERT_TRUE(gone(tmux, "Layout settings", &screen)) << screen;
  // Read after the menu has closed. The screen shows the layout as "dual" while the file stores it
  // as "Dual".
  const std::string saved = read("config/config.toml");
  EXPECT_TRUE(has(saved, "layout = \"Dual\"")) << saved;

  tmux.type("c");
  ASSERT_TRUE(tmux.wait_for_text("Syntax colors:", &screen)) << screen;
  tmux.keys({"Escape"});
  ASSERT_TRUE(gone(tmux, "Syntax colors:", &screen)) << screen;
  tmux.type("q");
  ASSERT_TRUE(tmux.wait_for_text("status=0", &screen)) << screen;
}

}  // namespace
}  // namespace veltrane
