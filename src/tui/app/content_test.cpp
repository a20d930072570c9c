/*
 * Drives an App through archive, picture and plain text pairs, and checks what it opens, draws,
 * queues and writes to disk. Tests make their inputs with file(), open them with open_files(),
 * then feed events through handle_event() and read the App's fields, a drawn buffer or the names
 * of the queued actions. Queued actions are taken out but not applied here, so a check sees what
 * was asked for and not its effect. The fixture points TMPDIR into its own sandbox before a test
 * and puts the old value back afterwards, so whatever the App writes there can be listed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"
#include "tui/app/app.h"
#include "tui/app/app_test_util.h"
#include "tui/components/picture_viewer/half_blocks_only.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::app {
namespace {

namespace fs = std::filesystem;
using term::KeyCode;
using term::KeyEvent;
using test_support::fixtures::zip_of;
using testing::sent;

// Members are written under TMPDIR: a private one per test.
class AppContent : public theme::ConfigSandbox {
 protected:
  // The base class goes first because root() is used below.
  void SetUp() override {
    theme::ConfigSandbox::SetUp();
    const char* old = std::getenv("TMPDIR");
    // The value is copied because the later setenv may invalidate the pointer that getenv
    // returned. An unset variable is kept as nullopt, apart from one set to nothing, so that
    // TearDown can unset it again.
    old_tmpdir_ = old ? std::optional<std::string>(old) : std::nullopt;
    fs::create_directories(root() / "tmp");
    ::setenv("TMPDIR", (root() / "tmp").c_str(), 1);
  }
  // The environment belongs to the whole process, so a value left behind would reach the tests
  // that run next.
  void TearDown() override {
    if (old_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    theme::ConfigSandbox::TearDown();
  }
  // Binary mode keeps archive and picture bytes as they are. The stream is a temporary that closes
  // at the end of its statement, so the contents are on disk before the path is returned. A second
  // call with the same name replaces the file.
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path path = work() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Built with the fixture object, before SetUp() runs, and destroyed after TearDown(). The new
  // TMPDIR therefore counts for what the App writes during the test, not for its construction. The
  // reference below must stay after this member, which it binds to.
  testing::Harness harness;
  App& app = harness.app;

 private:
  std::optional<std::string> old_tmpdir_;
};

TEST_F(AppContent, AnArchivePairOpensTheMemberViewerAndDrawsItWithItsStatus) {
  const std::string a = file("a.zip", zip_of({{"notes.txt", "old\n"}, {"same.txt", "x\n"}}));
  const std::string b = file("b.zip", zip_of({{"notes.txt", "new\n"}, {"same.txt", "x\n"}}));
  ASSERT_TRUE(app.open_files(a, b));
  // Success from open_files() does not prove that the archive view opened: a pair that falls back
  // to a message succeeds too.
  ASSERT_TRUE(app.content_viewer && app.content_viewer->members());
  EXPECT_EQ(app.before_path, a);
  EXPECT_EQ(app.after_path, b);
  EXPECT_FALSE(app.status);
  EXPECT_TRUE(sent(app).empty());  // no text diff is started

  term::Buffer buffer({0, 0, 100, 12});
  app.draw_viewer(buffer, {0, 0, 100, 12});
  // Row 0 is the status and row 1 the top border of the member list. The first member stands in
  // row 3, since the entry for the whole file comes before it.
  const auto rows = buffer.rows();
  EXPECT_TRUE(rows[0].starts_with(app.content_viewer->status())) << rows[0];
  EXPECT_TRUE(rows[0].starts_with("Archives: 1 changed, 0 added, 0 removed, 1 unchanged")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("┌a.zip -> b.zip")) << rows[1];
  EXPECT_TRUE(rows[3].starts_with("│~ notes.txt")) << rows[3];
}

// The terminal is asked how pictures reach it only when the first content
// view opens: asking can take seconds, and code needs no answer.
TEST_F(AppContent, GraphicsAreDetectedOnceAndOnlyForContent) {
  int asked = 0;
  term::graphics::Picker answer;
  answer.protocol = term::graphics::Protocol::Kitty;
  app.detect_picker = [&] {
    ++asked;
    return std::optional(answer);
  };
  ASSERT_TRUE(app.open_files(file("a.txt", "one\n"), file("b.txt", "two\n")));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(app.picker);
  const std::string a = file("a.zip", zip_of({{"notes.txt", "old\n"}}));
  const std::string b = file("b.zip", zip_of({{"notes.txt", "new\n"}}));
  ASSERT_TRUE(app.open_files(a, b));
  ASSERT_TRUE(app.content_viewer);
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(app.picker);
  EXPECT_EQ(app.picker->protocol, term::graphics::Protocol::Kitty);
  ASSERT_TRUE(app.open_files(b, a));
  EXPECT_EQ(asked, 1);
}

// The status describes the view drawn in the same frame, whose member is
// chosen while drawing.
TEST_F(AppContent, TheStatusRowDescribesTheMemberDrawnBelowIt) {
  const std::string a = file("a.zip", zip_of({{"one.txt", "old\n"}, {"two.txt", "old\n"}}));
  const std::string b = file("b.zip", zip_of({{"one.txt", "new\n"}, {"two.txt", "new\n"}}));
  ASSERT_TRUE(app.open_files(a, b));
  // Each call draws a whole frame, which also builds the view of the selected member. The row is
  // read after that drawing, and 160 columns leave room for the long member status.
  const auto status_row = [&] {
    term::Buffer buffer({0, 0, 160, 12});
    app.draw_viewer(buffer, {0, 0, 160, 12});
    return buffer.rows()[0];
  };
  EXPECT_EQ(status_row().find(".txt"), std::string::npos) << status_row();  // the whole file
  // The selection starts on the whole file, so the first j reaches one.txt and the second two.txt.
  // One frame is drawn after each key: a status taken before the member is chosen would still
  // describe the previous selection and fail here.
  for (const std::string name : {"one.txt", "two.txt"}) {
    ASSERT_TRUE(app.handle_event(KeyEvent::chr('j')));
    // The member's own text view, built while drawing, has its say.
    const std::string row = status_row();
    EXPECT_NE(row.find(name + ": veltrane says replaced · diffed by lines"), std::string::npos) << row;
  }
}

// The key hint takes the room the status leaves and shows whole keys, and
// only those that work in the view shown.
TEST_F(AppContent, TheKeyHintShowsWholeKeysThatWorkHere) {
  // Returns the last row without its padding, so that ends_with() compares against the last key
  // shown and not against blanks.
  const auto bar = [&](std::uint16_t width) {
    term::Buffer buffer({0, 0, width, 12});
    app.draw_viewer(buffer, {0, 0, width, 12});
    std::string row = buffer.rows().back();
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  };
  ASSERT_TRUE(app.open_files(file("a.txt", "one\n"), file("b.txt", "two\n")));
  std::string row = bar(80);
  EXPECT_TRUE(row.starts_with("Ln 1, Col 1")) << row;
  // At 80 columns the hint ends after a complete "/:search"; the keys that follow it appear only
  // when there is more room, as the 200 column bar shows.
  EXPECT_TRUE(row.ends_with("?:help  o:open  G:git  r:reload  n/p:next/prev  /:search")) << row;
  EXPECT_TRUE(bar(200).ends_with("Tab:switch  q:quit")) << bar(200);
  const std::string a = file("a.zip", zip_of({{"notes.txt", "old\n"}}));
  const std::string b = file("b.zip", zip_of({{"notes.txt", "new\n"}}));
  ASSERT_TRUE(app.open_files(a, b));
  ASSERT_TRUE(app.content_viewer);
  row = bar(120);
  // With an archive shown, the keys for reloading, stepping through changes, searching and
  // switching panels are gone, so the list reaches q:quit within 120 columns.
  EXPECT_TRUE(row.ends_with("?:help  o:open  G:git  M:options  q:quit")) << row;
}

TEST_F(AppContent, TheStatusBarLeavesOutTheCodePanelsWhileContentIsShown) {
  const std::string a = file("a.zip", zip_of({{"notes.txt", "old\n"}}));
  const std::string b = file("b.zip", zip_of({{"notes.txt", "new\n"}}));
  app.diff_viewer.layout = theme::PanelLayout::Single;
  app.plain_text_fallback = true;  // left by an earlier text pair
  ASSERT_TRUE(app.open_files(a, b));
  ASSERT_TRUE(app.content_viewer);
  // Compared as a whole, so a cursor position or a word about the text fallback would fail it,
  // although the flag set above is still there.
  EXPECT_EQ(status_text(app), "[layout: single]");
  term::Buffer buffer({0, 0, 140, 12});
  app.draw_viewer(buffer, {0, 0, 140, 12});
  const std::string bar = buffer.rows().back();
  EXPECT_TRUE(bar.starts_with("[layout: single] ")) << bar;
  EXPECT_NE(bar.find("?:help"), std::string::npos) << bar;

  // A member opened in the code panels brings their parts back.
  ASSERT_TRUE(app.handle_event(KeyEvent::chr('j')));
  // Enter replaces the content view with the code panels, and the cursor position then leads the
  // status again.
  ASSERT_TRUE(app.handle_event(KeyEvent::key(KeyCode::Enter)));
  ASSERT_FALSE(app.content_viewer);
  EXPECT_TRUE(status_text(app).starts_with("Ln 1, Col 1   ")) << status_text(app);
}

TEST_F(AppContent, KeysGoToTheContentViewerFirst) {
  const std::string a = file("a.zip", zip_of({{"notes.txt", "old\n"}}));
  const std::string b = file("b.zip", zip_of({{"notes.txt", "new\n"}}));
  ASSERT_TRUE(app.open_files(a, b));
  ASSERT_TRUE(app.handle_event(KeyEvent::chr('j')));
  // Index 0 is the entry for the whole file, so the first member is 1.
  EXPECT_EQ(app.content_viewer->members()->selected, 1u);
  EXPECT_EQ(sent(app), (std::vector<std::string_view>{"Render"}));

  // The switch is a global that outlives the test, so its value is saved here and put back after
  // the check. EXPECT_NE lets the test go on when it fails, so the value is restored then too.
  const bool half_blocks = components::picture_viewer::HALF_BLOCKS_ONLY;
  ASSERT_TRUE(app.handle_event(KeyEvent::chr('b', term::Mods::kControl)));
  EXPECT_NE(components::picture_viewer::HALF_BLOCKS_ONLY, half_blocks);
  components::picture_viewer::HALF_BLOCKS_ONLY = half_blocks;
  // Empties the queue, so that the next check sees only what q asks for.
  sent(app);

  // Keys it does not use fall back to the viewer's own.
  ASSERT_TRUE(app.handle_event(KeyEvent::chr('q')));
  // Quit is only queued, never applied, so the App still takes the next key.
  EXPECT_EQ(sent(app), (std::vector<std::string_view>{"Quit"}));
  ASSERT_TRUE(app.handle_event(KeyEvent::chr('?')));
  EXPECT_EQ(app.mode, AppMode::Help);
}

TEST_F(AppContent, EnterOnATextMemberDiffsItInThePanelsAndBackspaceReturns) {
  const std::string a = file("a.zip", zip_of({{"src/notes.txt", "old\n"}}));
  const std::string b = file("b.zip", zip_of({{"src/notes.txt", "new\n"}}));
  ASSERT_TRUE(app.open_files(a, b));
  ASSERT_TRUE(app.handle_event(KeyEvent::chr('j')));
  // Drops the Render that j queued; the list expected after Enter must hold nothing older.
  sent(app);
  ASSERT_TRUE(app.handle_event(KeyEvent::key(KeyCode::Enter)));
  EXPECT_FALSE(app.content_viewer);
  ASSERT_TRUE(app.outer_content && app.member_workspace);
  const fs::path root = app.member_workspace->workspace.root;
  // Both sides keep the member's own folders below before/ and after/, so src/notes.txt has the
  // same relative path on each side.
  EXPECT_EQ(app.before_path, (root / "before/src/notes.txt").string());
  EXPECT_EQ(app.after_path, (root / "after/src/notes.txt").string());
  EXPECT_EQ(sent(app), (std::vector<std::string_view>{"StartDiff", "Render"}));
  // The text is in the panel although StartDiff has not been applied: opening a member loads it at
  // once and the diff comes later.
  EXPECT_EQ(app.diff_viewer.before.line(0), "old");
  // The viewer put aside must have no open request left, as it is the one that Backspace brings
  // back.
  EXPECT_FALSE(app.outer_content->viewer.members()->open_request);

  // Returning restores the archive paths as well as the view, with the selection where it was when
  // the member was opened.
  ASSERT_TRUE(app.handle_event(KeyEvent::key(KeyCode::Backspace)));
  ASSERT_TRUE(app.content_viewer);
  EXPECT_FALSE(app.outer_content);
  EXPECT_EQ(app.before_path, a);
  EXPECT_EQ(app.after_path, b);
  EXPECT_EQ(app.content_viewer->members()->selected, 1u);
}

// Member names come from the archive and may hold parent steps, a leading slash or nothing at all.
// Each case names the path expected below the before/ and after/ directories.
TEST_F(AppContent, AMemberIsWrittenOnlyUnderTheOrdinaryComponentsOfItsName) {
  struct Case {
    std::string key;
    std::string written;  // below each side's directory
  };
  const std::vector<Case> cases = {
      {"../../escape.txt", "escape.txt"},
      {"/etc/absolute.txt", "etc/absolute.txt"},
      {"a/./b/../c.txt", "a/b/c.txt"},
      {"", "member"},
      {"../..", "member"},
      {"..\\..\\back.txt", "back.txt"},
  };
  const std::string zip = file("a.zip", zip_of({{"x", "1"}}));
  for (const Case& c : cases) {
    // Opening the pair again in each round starts from the archive view. The workspace of the
    // round before must be gone by the end, since only one directory may remain.
    ASSERT_TRUE(app.open_files(zip, zip));
    ASSERT_TRUE(app.content_viewer);
    ASSERT_TRUE(app.open_member({c.key, "before\n", "after\n"})) << c.key;
    const fs::path root = app.member_workspace->workspace.root;
    EXPECT_EQ(app.before_path, (root / "before" / c.written).string()) << c.key;
    EXPECT_EQ(app.after_path, (root / "after" / c.written).string()) << c.key;
    sent(app);
  }
  // Nothing but the workspace in the temporary directory, nothing written
  // beside the sandbox's own folders.
  std::vector<fs::path> temp(fs::directory_iterator(root() / "tmp"), fs::directory_iterator());
  // ASSERT, because temp[0] is read below.
  ASSERT_EQ(temp.size(), 1u);
  EXPECT_EQ(temp[0], app.member_workspace->workspace.root);
  // The first part of each path relative to the workspace has to be one of the two side
  // directories, whatever lies deeper.
  for (const auto& entry : fs::recursive_directory_iterator(temp[0])) {
    EXPECT_TRUE(entry.path().lexically_relative(temp[0]).begin()->string() == "before" ||
                entry.path().lexically_relative(temp[0]).begin()->string() == "after")
        << entry.path();
  }
  // From tmp/<workspace>/before, two steps up lead to tmp itself, where the size check above would
  // notice a file. These two checks look one level higher, in the sandbox root.
  EXPECT_FALSE(fs::exists(root() / "escape.txt"));
  EXPECT_FALSE(fs::exists(root() / "back.txt"));
}

TEST_F(AppContent, APlayingAnimationIsDrawnEveryFrame) {
  using test_support::pictures::solid;
  // Two frames, red and green, make the first picture an animation; the second is a still.
  const std::vector<test_support::pictures::ApngFrame> frames = {{solid(2, 2, {255, 0, 0, 255})},
                                                                 {solid(2, 2, {0, 255, 0, 255})}};
  const std::string a = file("a.png", test_support::pictures::apng(2, 2, frames));
  const std::string b = file("b.png", test_support::pictures::png(solid(2, 2, {0, 0, 255, 255})));
  ASSERT_TRUE(app.open_files(a, b));
  ASSERT_TRUE(app.content_viewer && app.content_viewer->pictures());
  // With dirty cleared, a Render action can come only from a playing animation. The first event
  // therefore queues nothing, as playback has not been started.
  app.dirty = false;
  ASSERT_TRUE(app.handle_event(events::Render{}));
  EXPECT_TRUE(sent(app).empty());
  ASSERT_TRUE(app.handle_event(KeyEvent::chr(' ')));
  ASSERT_TRUE(app.content_viewer->playing());
  // Drops what the space key queued, and dirty is cleared again, so the Render below is owed to
  // playback alone.
  sent(app);
  app.dirty = false;
  ASSERT_TRUE(app.handle_event(events::Render{}));
  EXPECT_EQ(sent(app), (std::vector<std::string_view>{"Render"}));
}

TEST_F(AppContent, ABrokenArchivePairFallsBackToTheBinaryMessage) {
  // A zip keeps its directory at the end, so the first 30 bytes alone cannot be read as an
  // archive. The other side is whole: one broken side is enough for the fallback.
  const std::string a = file("a.zip", zip_of({{"x", "1"}}).substr(0, 30));
  const std::string b = file("b.zip", zip_of({{"x", "2"}}));
  // The fallback is no error: the call succeeds and the message goes to the status.
  ASSERT_TRUE(app.open_files(a, b));
  EXPECT_FALSE(app.content_viewer);
  EXPECT_EQ(app.status, "Binary file " + a + " - nothing to show as text");
}

}  // namespace
}  // namespace tui::app
