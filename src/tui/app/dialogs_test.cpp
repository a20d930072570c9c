// The App's side of its dialogs: opening, routing keys, taking results.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/archive_fixtures.h"
#include "tui/app/app.h"
#include "tui/app/app_test_util.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::app {
namespace {

using term::KeyCode;
using term::KeyEvent;

// Applying a theme or render option also saves it, hence the config sandbox beneath these tests.
class AppDialogs : public theme::ConfigSandbox {};

// Created inside the test body and not by the test framework, so a test can prepare files or
// change the working directory before its App exists.
struct Fixture : testing::Harness {
  // Applies actions until the selector has taken a listing.
  void wait_for_listing() {
    // Gives up after 2000 rounds of about a millisecond, so a listing that never comes fails the
    // checks below and does not hang the test. The sleep is skipped once the listing has been
    // taken.
    for (int i = 0; i < 2000 && app.file_dialog && app.file_dialog->pending_dir; ++i) {
      ASSERT_TRUE(app.handle_actions(terminal));
      if (app.file_dialog->pending_dir) ::usleep(1000);
    }
    // The loop also ends when the dialog has closed, so both conditions are checked.
    ASSERT_TRUE(app.file_dialog);
    ASSERT_FALSE(app.file_dialog->pending_dir);
  }
};

TEST_F(AppDialogs, TheFileSelectorListsTheWorkingDirectoryAndLoadsTheActivePanel) {
  const auto dir = work() / "pick";
  std::filesystem::create_directories(dir / "inner");
  std::ofstream(dir / "inner" / "only.txt") << "one\ntwo\n";
  // The working directory belongs to the process; it is put back before the final checks.
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  Fixture f;
  // The active panel decides both the title and the side that receives the file.
  f.app.diff_viewer.active = Panel::After;
  f.key(KeyEvent::chr('o'));
  ASSERT_EQ(f.app.mode, AppMode::FileDialog);
  EXPECT_EQ(f.app.file_dialog->title, "Select the AFTER file");
  f.wait_for_listing();
  EXPECT_EQ(f.app.file_dialog->current_dir, dir.string());
  // q is typed into the filter here, not a quit.
  f.key(KeyEvent::chr('q'));
  EXPECT_FALSE(f.app.quit);
  // Clears the filter again, so that inner/ is back in the list.
  f.key(KeyEvent::key(KeyCode::Backspace));
  f.key(KeyEvent::key(KeyCode::Down));  // past ".." to inner/
  f.key(KeyEvent::key(KeyCode::Enter));
  // Enter on a directory asks for a new listing; keys sent before it arrives would act on the old
  // one.
  f.wait_for_listing();
  EXPECT_EQ(f.app.file_dialog->current_dir, (dir / "inner").string());
  f.key(KeyEvent::key(KeyCode::Down));
  f.key(KeyEvent::key(KeyCode::Enter));
  std::filesystem::current_path(old_cwd);
  EXPECT_FALSE(f.app.file_dialog);
  EXPECT_EQ(f.app.mode, AppMode::Viewer);
  EXPECT_EQ(f.app.after_path, (dir / "inner" / "only.txt").string());
  // The newline at the end does not count as a third line.
  EXPECT_EQ(f.app.diff_viewer.after.line_count(), 2u);
}

TEST_F(AppDialogs, EscClosesTheSelectorAndALateListingIsDropped) {
  Fixture f;
  f.key(KeyEvent::chr('o'));
  EXPECT_EQ(f.app.file_dialog->title, "Select the BEFORE file");
  f.key(KeyEvent::key(KeyCode::Esc));
  EXPECT_EQ(f.app.mode, AppMode::Viewer);
  EXPECT_FALSE(f.app.file_dialog);
  EXPECT_FALSE(f.app.quit);
  // Plays the part of a listing that arrives after Esc. No dialog is there to accept it, and it
  // must not bring one back.
  ASSERT_TRUE(f.app.action_tx.send(actions::DirectoryListed{"/", {}}));
  ASSERT_TRUE(f.app.handle_actions(f.terminal));
  EXPECT_FALSE(f.app.file_dialog);
}

TEST_F(AppDialogs, TheHighlightingTabShowsTheActiveFilesLanguageInTheCurrentTheme) {
  Fixture f;
  f.key(KeyEvent::chr('M'));
  ASSERT_TRUE(f.app.settings_menu);
  EXPECT_EQ(f.app.settings_menu->highlighting.example->file_name, "example.rs");  // no file open
  f.key(KeyEvent::key(KeyCode::Esc));

  f.app.diff_viewer.active = Panel::After;
  // Only the path and language are set, without any text: the example follows the language and
  // takes its extension from it.
  f.app.diff_viewer.after.path = "tool.py";
  f.app.diff_viewer.after.language = code::Language::Python;
  f.key(KeyEvent::chr('c'));
  ASSERT_TRUE(f.app.settings_menu);
  EXPECT_EQ(f.app.settings_menu->highlighting.example->file_name, "example.py");
  EXPECT_EQ(f.app.settings_menu->highlighting.theme, theme::OverlayTheme::Dracula);
  // A theme chosen on the Colors tab paints the example from then on.
  f.key(KeyEvent::key(KeyCode::Right));
  EXPECT_EQ(f.app.theme, theme::OverlayTheme::Nord);
  // The menu holds its own copy of the theme, which the handler of ThemeChanged has to update
  // while the menu is open.
  EXPECT_EQ(f.app.settings_menu->highlighting.theme, theme::OverlayTheme::Nord);
}

TEST_F(AppDialogs, WithAContentPairOpenTheHighlightingTabHasNoExample) {
  using test_support::fixtures::zip_of;
  std::ofstream(work() / "a.zip", std::ios::binary) << zip_of({{"notes.txt", "old\n"}});
  std::ofstream(work() / "b.zip", std::ios::binary) << zip_of({{"notes.txt", "new\n"}});
  Fixture f;
  ASSERT_TRUE(f.app.open_files((work() / "a.zip").string(), (work() / "b.zip").string()));
  ASSERT_TRUE(f.app.content_viewer);
  f.key(KeyEvent::chr('M'));
  ASSERT_TRUE(f.app.settings_menu);
  EXPECT_FALSE(f.app.settings_menu->highlighting.has_example());
  // The option keys work without an example to show their effect.
  f.key(KeyEvent::chr('1'));
  EXPECT_EQ(f.app.diff_viewer.options, RenderOptions::extended());
  f.key(KeyEvent::key(KeyCode::Esc));
  EXPECT_EQ(f.app.mode, AppMode::Viewer);
}

TEST_F(AppDialogs, ASettingThatNeedsANewDiffKeepsTheMenuOpen) {
  std::ofstream(work() / "a.txt") << "one\ntwo\n";
  std::ofstream(work() / "b.txt") << "one\n2\n";
  Fixture f;
  // The paths are set without opening the files, so both panels are empty and a line count above
  // zero means that the new diff has been installed.
  f.app.before_path = (work() / "a.txt").string();
  f.app.after_path = (work() / "b.txt").string();
  f.key(KeyEvent::chr('M'));
  f.key(KeyEvent::chr('1'));  // Minimal: a new diff
  for (int i = 0; i < 2000 && f.app.diff_viewer.before.line_count() == 0; ++i) {
    ASSERT_TRUE(f.app.handle_actions(f.terminal));
    ::usleep(1000);
  }
  EXPECT_EQ(f.app.diff_viewer.before.line(1), "two");
  // Neither starting nor installing the diff may change the mode while the menu is open.
  EXPECT_EQ(f.app.mode, AppMode::Settings);
  ASSERT_TRUE(f.app.settings_menu);
  f.key(KeyEvent::key(KeyCode::Esc));
  EXPECT_EQ(f.app.mode, AppMode::Viewer);
}

TEST_F(AppDialogs, ABareEnterRepeatsTheLastSearch) {
  Fixture f;
  // The texts are installed directly, so the search needs no files and no diff job.
  actions::DiffSessionData data;
  data.before_contents = data.after_contents = "alpha\nbeta\nalpha\n";
  f.app.diff_viewer.install(data);
  f.key(KeyEvent::chr('/'));
  for (char c : std::string("alpha")) f.key(KeyEvent::chr(c));
  f.key(KeyEvent::key(KeyCode::Enter));
  EXPECT_EQ(f.app.diff_viewer.before.search_matches.size(), 2u);
  f.key(KeyEvent::chr('j'));
  f.key(KeyEvent::chr('/'));
  // A submitted empty query would clear the matches, so the two matches below show that "alpha"
  // was searched again.
  f.key(KeyEvent::key(KeyCode::Enter));
  EXPECT_EQ(f.app.diff_viewer.before.search_matches.size(), 2u);
  EXPECT_EQ(f.app.diff_viewer.before.cursor().line, 2u);
  EXPECT_EQ(f.app.last_search, "alpha");
}

}  // namespace
}  // namespace tui::app
