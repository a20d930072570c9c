/*
 * Drives the file dialog through its public calls and checks rows, filter, selection and requests.
 * Most cases run without a channel, so a request only sets pending_dir and the test plays the
 * reader by calling accept_listing itself. One case reads a real temporary directory, and another
 * lets the background thread answer over a channel. The last two cover the list window's start row
 * and the cells that end up in the buffer.
 */
#include "tui/components/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/term/decoder.h"
#include "testing/temp_dir.h"
#include "tui/components/list_dialog.h"

namespace tui::components::file_dialog {
namespace {

using term::KeyCode;
using term::KeyEvent;

// Appends the same slash to directories as draw does, so expected rows read as they appear on
// screen.
std::vector<std::string> shown(const FileDialog& dialog) {
  std::vector<std::string> out;
  for (const auto* e : dialog.visible_entries()) out.push_back(e->is_dir ? e->name + "/" : e->name);
  return out;
}

// A dialog with no channel: requests are only recorded.
FileDialog dialog_over(std::vector<DirEntryInfo> entries, std::string dir = "/d") {
  // The constructor already requests dir, which is why the accept_listing below matches and leaves
  // no request pending.
  FileDialog d("Pick", dir, std::nullopt);
  EXPECT_TRUE(d.accept_listing(dir, std::move(entries)));
  return d;
}

// Goes through the real input decoder, for keys where the byte a terminal sends matters. at(0)
// throws if nothing was decoded, since the EXPECT before it does not stop the test.
KeyEvent decoded(std::string_view bytes) {
  term::InputDecoder decoder;
  auto events = decoder.feed(bytes);
  EXPECT_EQ(events.size(), 1u);
  return std::get<KeyEvent>(events.at(0));
}

TEST(FileDialogListing, DirectoriesFirstThenLowerCasedNamesKeepingReadOrder) {
  const auto arranged = arrange_listing("/d", {{"b", "/d/b", false},
                                               {"A", "/d/A", false},
                                               {"Z", "/d/Z", true},
                                               {"a", "/d/a", false},
                                               {"c", "/d/c", true}});
  std::vector<std::string> names;
  for (const auto& e : arranged) names.push_back(e.name);
  // "c" precedes "Z" because the keys compared are "c" and "z"; "A" and "a" tie and stay in read
  // order, ahead of "b".
  EXPECT_EQ(names, (std::vector<std::string>{"..", "c", "Z", "A", "a", "b"}));
  EXPECT_EQ(arranged[0], (DirEntryInfo{"..", "/", true}));
  // Beyond ASCII the lower-cased forms still decide.
  const auto greek = arrange_listing("/", {{"ω", "/ω", false}, {"Ψ", "/Ψ", false}});
  // The lower-cased keys are ψ (CF 88) and ω (CF 89), so Ψ moves ahead. It sits at index 0 because
  // "/" gets no ".." row.
  EXPECT_EQ(greek[0].name, "Ψ");
}

TEST(FileDialogListing, ParentIsTextual) {
  struct Case {
    std::string dir;
    bool has;
    std::string parent;
  };
  // The parent of "/a/.." is "/a": the last component is dropped as text and the ".." is not
  // resolved.
  for (const auto& c : std::vector<Case>{{"/", false, ""},
                                         {"", false, ""},
                                         {"/tmp", true, "/"},
                                         {"/tmp/", true, "/"},
                                         {"a/b", true, "a"},
                                         {"/a/..", true, "/a"},
                                         {".", true, ""}}) {
    EXPECT_EQ(has_parent(c.dir), c.has) << c.dir;
    // parent_of is compared only where a parent exists, the same condition under which
    // arrange_listing calls it.
    if (c.has) {
      EXPECT_EQ(parent_of(c.dir), c.parent) << c.dir;
    }
  }
  EXPECT_TRUE(arrange_listing("/", {}).empty());
}

TEST(FileDialogListing, ReadsKindsWithoutFollowingLinks) {
  const test_support::TempDir dir;
  const std::filesystem::path& root = dir.path();
  std::filesystem::create_directories(root / "sub");
  std::ofstream(root / "file.txt") << "x";
  std::filesystem::create_directory_symlink(root / "sub", root / "link");
  // 0xFF can never occur in UTF-8, so the shown name carries U+FFFD while the path must keep the
  // byte.
  const std::string raw_name = std::string("bad\xff");
  std::ofstream(root / raw_name) << "x";
  const auto listed = list_directory(root.string());
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[0].name, "..");
  EXPECT_EQ(listed[1], (DirEntryInfo{"sub", (root / "sub").string(), true}));
  EXPECT_EQ(listed[2].name, "bad\uFFFD");
  EXPECT_EQ(listed[2].path, (root / raw_name).string());  // the raw bytes, not the shown name
  // The link points at a directory but is listed as a non-directory, so it sorts among the files,
  // after "file.txt".
  EXPECT_EQ(listed[4], (DirEntryInfo{"link", (root / "link").string(), false}));

  auto dialog = dialog_over(listed, root.string());
  dialog.selected = 4;  // after .., sub/, bad?, file.txt
  // Enter on the link selects it as a file and does not ask for a listing of its target.
  EXPECT_EQ(dialog.handle_key_event(KeyEvent::key(KeyCode::Enter)),
            std::optional<actions::Action>(actions::FileSelected{(root / "link").string()}));

  // Unreadable: only the way up remains.
  const auto missing = list_directory((root / "missing").string());
  EXPECT_EQ(missing, (std::vector<DirEntryInfo>{{"..", root.string(), true}}));
}

TEST(FileDialogFilter, NameFilterHiddenToggleAndParentRow) {
  auto dialog = dialog_over(arrange_listing("/d", {{"xabcx", "/d/xabcx", false},
                                                   {".abc", "/d/.abc", false},
                                                   {"other", "/d/other", false}}));
  // Upper-case input must match the lower-case "xabcx". ".abc" matches the text too but stays out
  // while hidden names are off.
  for (char c : std::string("ABC")) dialog.handle_key_event(KeyEvent::chr(static_cast<char32_t>(c)));
  EXPECT_EQ(dialog.filter, "ABC");
  EXPECT_EQ(shown(dialog), (std::vector<std::string>{"../", "xabcx"}));
  // Ctrl+H arrives from the terminal as the byte 0x08.
  dialog.handle_key_event(decoded("\x08"));
  // Had 0x08 been decoded as Backspace, the filter would have lost its "C" and this flag would
  // still be false.
  EXPECT_TRUE(dialog.show_hidden);
  EXPECT_EQ(shown(dialog), (std::vector<std::string>{"../", ".abc", "xabcx"}));
  // Backspace arrives as 0x7F and removes the last typed character.
  dialog.handle_key_event(decoded("\x7f"));
  EXPECT_EQ(dialog.filter, "AB");
  // Shortening a non-empty filter must not also ask for the parent directory.
  EXPECT_EQ(dialog.pending_dir, std::nullopt);
}

TEST(FileDialogKeys, SelectionMovesWithinTheVisibleRowsAndTypingResetsIt) {
  std::vector<DirEntryInfo> files;
  for (int i = 0; i < 6; ++i) files.push_back({"f" + std::to_string(i), "/d/f" + std::to_string(i), false});
  auto dialog = dialog_over(arrange_listing("/d", files));
  EXPECT_EQ(dialog.handle_key_event(KeyEvent::key(KeyCode::Up)), std::optional<actions::Action>(actions::Render{}));
  EXPECT_EQ(dialog.selected, 0u);
  // Ten presses against seven rows: the index climbs from 0 to 6 and then stays there.
  for (int i = 0; i < 10; ++i) dialog.handle_key_event(KeyEvent::key(KeyCode::Down));
  EXPECT_EQ(dialog.selected, 6u);  // the last of .. and six files
  dialog.selected = 5;
  EXPECT_EQ(dialog.handle_key_event(KeyEvent::chr('q')), std::optional<actions::Action>(actions::Render{}));
  EXPECT_EQ(dialog.selected, 0u);
  EXPECT_EQ(dialog.filter, "q");
  // No file name contains "q", so only the parent row is left, which no filter removes.
  EXPECT_EQ(shown(dialog), (std::vector<std::string>{"../"}));
  // Set by hand, as Down would stop at the single visible row; Enter must then answer nothing
  // instead of indexing out of range.
  dialog.selected = 3;  // past the visible rows
  EXPECT_EQ(dialog.handle_key_event(KeyEvent::key(KeyCode::Enter)), std::nullopt);
  EXPECT_EQ(dialog.handle_key_event(KeyEvent::key(KeyCode::Esc)),
            std::optional<actions::Action>(actions::DialogCancelled{}));
  EXPECT_EQ(dialog.handle_key_event(KeyEvent::key(KeyCode::F)), std::nullopt);
}

TEST(FileDialogKeys, OnlyTheLatestRequestedListingIsAccepted) {
  auto dialog = dialog_over(arrange_listing("/d/e", {{"sub", "/d/e/sub", true}}), "/d/e");
  // Row 0 is "..", so row 1 is "sub".
  dialog.selected = 1;
  dialog.handle_key_event(KeyEvent::key(KeyCode::Enter));
  EXPECT_EQ(dialog.pending_dir, "/d/e/sub");
  EXPECT_EQ(dialog.current_dir, "/d/e");  // nothing moves until the listing comes
  dialog.handle_key_event(KeyEvent::key(KeyCode::Backspace));
  // Backspace starts from current_dir, which is still "/d/e", and so asks for "/d", replacing the
  // request for "/d/e/sub".
  EXPECT_EQ(dialog.pending_dir, "/d");
  EXPECT_FALSE(dialog.accept_listing("/d/e/sub", {}));
  EXPECT_EQ(dialog.current_dir, "/d/e");
  // Set directly so that the accepted listing has a filter to clear.
  dialog.filter = "zz";
  EXPECT_TRUE(dialog.accept_listing("/d", arrange_listing("/d", {{"e", "/d/e", true}})));
  EXPECT_EQ(dialog.current_dir, "/d");
  EXPECT_EQ(dialog.filter, "");
  EXPECT_EQ(dialog.pending_dir, std::nullopt);
  EXPECT_FALSE(dialog.accept_listing("/d", {}));  // answered already
  // At the root Backspace has nowhere to go.
  auto root = dialog_over({}, "/");
  // dialog_over has already answered the first request, so a pending directory here could come
  // only from this key.
  root.handle_key_event(KeyEvent::key(KeyCode::Backspace));
  EXPECT_EQ(root.pending_dir, std::nullopt);
}

TEST(FileDialogKeys, ListingArrivesOnTheChannel) {
  auto [tx, rx] = actions::channel();
  // Constructing the dialog is enough to send a request; no key is needed.
  FileDialog dialog("Pick", "/", tx);
  std::optional<actions::Action> got;
  // Polls up to 2000 times with a pause of 1 ms, giving the detached thread about two seconds
  // before the test fails.
  for (int i = 0; i < 2000 && !got; ++i) {
    got = rx.try_recv();
    if (!got) ::usleep(1000);
  }
  // ASSERT and not EXPECT, because the next line dereferences got.
  ASSERT_TRUE(got);
  const auto& listed = std::get<actions::DirectoryListed>(*got);
  EXPECT_EQ(listed.directory, "/");
  EXPECT_TRUE(dialog.accept_listing(listed.directory, listed.entries));
}

TEST(ListDialog, WindowEndsAtTheSelectionOnceItLeavesTheFirstScreen) {
  EXPECT_EQ(list_window_start(9, 10), 0u);
  // With ten rows in view, index 24 is the bottom one, so the window starts at 24 + 1 - 10 = 15.
  EXPECT_EQ(list_window_start(24, 10), 15u);  // rows 16 to 25
  EXPECT_EQ(list_window_start(23, 10), 14u);  // after Up: rows 15 to 24
  // A window of no height starts at 0 whatever the selection.
  EXPECT_EQ(list_window_start(3, 0), 0u);
}

TEST(ListDialog, DrawsTitleRowsHintAndSanitisedNames) {
  // The name holds a raw escape byte, which must not reach the terminal as a control sequence; the
  // row drawn for it shows a space in its place.
  auto dialog = dialog_over(arrange_listing("/d", {{"a\x1b[31m", "/d/x", false}, {"dir", "/d/dir", true}}));
  dialog.filter.clear();
  dialog.selected = 1;
  term::Buffer buffer(term::Rect{0, 0, 40, 6});
  dialog.draw(buffer, buffer.area());
  const auto rows = buffer.rows();
  EXPECT_TRUE(rows[0].starts_with("╭Pick - /d──")) << rows[0];
  EXPECT_EQ(rows[1], "│../                                   │");
  EXPECT_EQ(rows[2], "│dir/                                  │");
  EXPECT_EQ(rows[3], "│a [31m                                │");
  EXPECT_TRUE(rows[5].starts_with(" type: filter | Enter"));
  // Entry 1 lies on buffer row 2, because the title border takes row 0 and "../" takes row 1.
  const auto& selected = buffer.at(1, 2);
  EXPECT_EQ(selected.bg, term::Color::named(term::Named::Blue));
  EXPECT_TRUE(selected.modifiers.has(term::Modifiers::kBold));
  EXPECT_EQ(buffer.at(0, 0).fg, term::Color::named(term::Named::Cyan));
  // Row 5, the last of the six, holds the hint and not an entry.
  EXPECT_TRUE(buffer.at(1, 5).modifiers.has(term::Modifiers::kDim));
  EXPECT_FALSE(buffer.at(1, 1).modifiers.has(term::Modifiers::kBold));
  // The filter joins the title while it is set.
  dialog.handle_key_event(KeyEvent::chr('d'));
  dialog.draw(buffer, buffer.area());
  EXPECT_NE(buffer.rows()[0].find("filter: d"), std::string::npos);
}

}  // namespace
}  // namespace tui::components::file_dialog
