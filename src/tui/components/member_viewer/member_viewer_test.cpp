/*
 * Tests the member viewer through its keys, its state and its drawn rows. Archive pairs built in
 * memory go through members_of(), while scripted() takes entries and aligned rows written by hand,
 * which lets a test make an open fail or choose the status of a row. Views are built on demand, so
 * a test calls ensure_view(), draw() or sends Enter before it reads view. The chain tests send
 * keys to the outermost viewer and look at the deeper ones through innermost_member().
 */
#include "tui/components/member_viewer/member_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"
#include "tui/components/member_viewer/member_viewer_test_util.h"
#include "tui/components/picture_viewer/picture_viewer_test_util.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::components::member_viewer {
namespace {

using diff::content::container::MemberStatus;
using term::KeyCode;
using term::KeyEvent;
using test_support::fixtures::zip_of;
using testing::bytes;
using testing::scripted;
using testing::text;

class MemberViewerTest : public theme::ConfigSandbox {};

// Null when no view is built as well as when the view is not a message, so a test can assert on
// the pointer before it reads the text.
const std::string* message_of(const MemberViewer& v) {
  if (!v.view) return nullptr;
  const auto* m = std::get_if<Message>(&*v.view);
  return m ? &m->text : nullptr;
}

// The content is already decoded, so build_member_view() takes its picture branch without
// examining bytes.
diff::content::container::MemberContent picture() {
  return diff::content::container::PictureContent{
      picture_viewer::testing::still(test_support::pictures::solid(2, 2, {9, 9, 9, 255}))};
}

// Drawing also builds the view when none is there, so v.view can be read afterwards without
// ensure_view().
std::vector<std::string> drawn(MemberViewer& v, term::Rect area) {
  term::Buffer buffer(area);
  v.draw(buffer, area, {230, 160, 20});
  return buffer.rows();
}

TEST_F(MemberViewerTest, IdenticalArchivesShowOnlyTheWholeFileRowUntilAllAreShown) {
  const std::string zip = zip_of({{"a.txt", "one\n"}, {"b.txt", "two\n"}});
  MemberViewer v = testing::members_of(zip, zip);
  EXPECT_TRUE(v.visible().empty());
  // With no visible members n is 0, so Down is held at row 0 but still counts as used.
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Down)));
  EXPECT_EQ(v.selected, 0u);
  EXPECT_EQ(v.status(), "Archives: 0 changed, 0 added, 0 removed, 2 unchanged · showing changed (a: all), j/k move");
  v.ensure_view();
  ASSERT_NE(message_of(v), nullptr);
  const std::string side = fmt::format("ZIP, 2 members, {} bytes", zip.size());
  EXPECT_EQ(*message_of(v), side + " -> " + side + "\n\n0 changed, 0 added, 0 removed, 2 unchanged");

  EXPECT_TRUE(v.handle_key(KeyEvent::chr('a')));
  EXPECT_EQ(v.visible().size(), 2u);
  // Two visible members are rows 1 and 2: End selects 2, and Down cannot go further.
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::End)));
  EXPECT_EQ(v.selected, 2u);
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Down)));
  EXPECT_EQ(v.selected, 2u);
  EXPECT_EQ(v.selected_key(), "b.txt");
  // Switching back to changed rows cannot find b.txt, so all stay shown.
  EXPECT_TRUE(v.handle_key(KeyEvent::chr('a')));
  EXPECT_TRUE(v.show_all);
  EXPECT_EQ(v.selected_key(), "b.txt");
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Home)));
  EXPECT_EQ(v.selected_key(), std::nullopt);
  // Up at row 0 must stay there and not wrap the unsigned selection.
  EXPECT_TRUE(v.handle_key(KeyEvent::chr('k')));
  EXPECT_EQ(v.selected, 0u);
}

TEST_F(MemberViewerTest, MemberViewsByContent) {
  using P = test_support::pictures::Pixel;
  const std::string red = test_support::pictures::png(test_support::pictures::solid(2, 2, P{255, 0, 0, 255}));
  const std::string blue = test_support::pictures::png(test_support::pictures::solid(2, 2, P{0, 0, 255, 255}));
  // The lengths are passed because the first byte is zero, and a string built from the literal
  // alone would end there.
  const std::string binary_before("\x00\x01\x02\xff", 4), binary_after("\x00\x01\x03\xff\xfe", 5);
  const std::string inner_before = zip_of({{"x.txt", "1\n"}}), inner_after = zip_of({{"x.txt", "2\n"}});
  // gone.bin is in the before archive only, which adds a removed member to the four changed ones.
  MemberViewer v = testing::members_of(zip_of({{"bin.dat", binary_before},
                                              {"gone.bin", binary_before},
                                              {"inner.zip", inner_before},
                                              {"notes.txt", "old\n"},
                                              {"pic.png", red}}),
                                       zip_of({{"bin.dat", binary_after},
                                              {"inner.zip", inner_after},
                                              {"notes.txt", "new\n"},
                                              {"pic.png", blue}}));
  struct Case {
    std::string key;
    // The index in MemberView: 0 for pictures, 1 for a text pair, 2 for a message, 3 for a nested
    // container.
    std::size_t alternative;
    // Left empty where the view is not a message, and then not compared.
    std::string message;
  };
  // gone.bin expects 0 bytes after, because its absent side is read as an empty string.
  const std::vector<Case> cases = {
      {"bin.dat", 2, "bin.dat: binary, 4 -> 5 bytes"},
      {"gone.bin", 2, "gone.bin: binary, 4 -> 0 bytes"},
      {"inner.zip", 3, ""},
      {"notes.txt", 1, ""},
      {"pic.png", 0, ""},
  };
  for (const Case& c : cases) {
    // select() drops the previous view, so each case builds its own.
    v.select(c.key);
    ASSERT_EQ(v.selected_key(), c.key);
    v.ensure_view();
    ASSERT_TRUE(v.view);
    EXPECT_EQ(v.view->index(), c.alternative) << c.key;
    if (!c.message.empty()) {
      EXPECT_EQ(*message_of(v), c.message);
    }
  }

  v.select("pic.png");
  // Enter is unused on a picture, yet it builds the view that select() had dropped and that the
  // next check reads.
  EXPECT_FALSE(v.handle_key(KeyEvent::key(KeyCode::Enter)));
  EXPECT_EQ(v.status().substr(v.status().find(" · pic.png: ")), " · pic.png: " + std::get<PictureViewer>(*v.view).status());

  v.select("notes.txt");
  // Enter on a text member leaves its name and both texts in open_request; no nested viewer is
  // opened.
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Enter)));
  EXPECT_EQ(v.open_request, (OpenRequest{"notes.txt", "old\n", "new\n"}));
  const std::string text_status = std::get<TextPairView>(*v.view).status();
  EXPECT_TRUE(v.status().ends_with(" · notes.txt: veltrane says " +
                                   member_verdict(v.diff.members, "notes.txt")->label_in(diff::content::VerdictContext::Text) +
                                   " · " + text_status))
      << v.status();

  v.select("bin.dat");
  // Raw bytes have no words for how much changed.
  EXPECT_TRUE(v.status().ends_with(" · bin.dat: veltrane says changed")) << v.status();

  v.select("inner.zip");
  // Without a view the status ends with the verdict. Once the Nested view is built it ends with
  // the key to press, so the same row is checked before and after ensure_view().
  EXPECT_TRUE(v.status().ends_with(" · inner.zip: veltrane says edited+changed_files")) << v.status();
  v.ensure_view();
  EXPECT_TRUE(v.status().ends_with(" · inner.zip: Enter opens it")) << v.status();
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Enter)));
  ASSERT_TRUE(v.nested && v.nested->members());
  // A nested title is the outer title, a space and the member's name.
  EXPECT_EQ(v.nested->members()->before_title, "a.zip inner.zip");
  EXPECT_EQ(v.nested->members()->after_title, "b.zip inner.zip");
  EXPECT_EQ(v.status(), v.nested->status() + " (Backspace: back)");
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Backspace)));
  EXPECT_FALSE(v.nested);
  // Closing the nested viewer leaves the outer selection alone, so the user returns to the row
  // that was opened.
  EXPECT_EQ(v.selected_key(), "inner.zip");
}

TEST_F(MemberViewerTest, AFailedOpenIsShownAndRebuiltWhenSelectedAgain) {
  // context() puts its text in front, so the error reads "opening x.bin: reading the entry".
  common::Error error("reading the entry");
  error.context("opening x.bin");
  // y.txt is there as a second row to move to, so that the view of x.bin can be dropped and built
  // again.
  MemberViewer v = scripted({{"x.bin", std::unexpected(error)}, {"y.txt", text("a\n")}},
                            {{"x.bin", bytes("b")}, {"y.txt", text("b\n")}},
                            {{0, 0, MemberStatus::Changed}, {1, 1, MemberStatus::Changed}});
  // The count of opens on the before container shows whether a view was really rebuilt, which the
  // equal messages could not.
  auto& opens = *static_cast<const testing::ScriptedContainer&>(*v.before).opens;
  v.handle_key(KeyEvent::chr('j'));
  v.ensure_view();
  EXPECT_EQ(*message_of(v), "x.bin does not open: opening x.bin: reading the entry");
  EXPECT_EQ(opens, 1u);
  // Moving down and up drops the stored message but builds nothing for y.txt on the way, so the
  // count goes from 1 to 2 and not to 3.
  v.handle_key(KeyEvent::chr('j'));
  v.handle_key(KeyEvent::chr('k'));
  v.ensure_view();
  EXPECT_EQ(*message_of(v), "x.bin does not open: opening x.bin: reading the entry");
  EXPECT_EQ(opens, 2u);
}

TEST_F(MemberViewerTest, DrawsTheListWithMarkersAndKeepsTheSelectionAThirdDown) {
  std::vector<testing::ScriptedContainer::Entry> before, after;
  std::vector<diff::content::container::Aligned> rows;
  for (int i = 0; i < 8; ++i) {
    before.push_back({fmt::format("dir/m{}", i), picture()});
    after.push_back({fmt::format("dir/m{}", i), picture()});
  }
  after[0].name = "dir/renamed";
  // The containers have entries 1 and 2 on both sides, but these rows name only one side each: the
  // list follows the rows and their status, not the containers.
  rows = {{0, 0, MemberStatus::Changed}, {1, std::nullopt, MemberStatus::Removed},
          {std::nullopt, 2, MemberStatus::Added}, {3, 3, MemberStatus::Same}};
  for (std::size_t i = 4; i < 8; ++i) rows.push_back({i, i, MemberStatus::Changed});
  MemberViewer v = scripted(std::move(before), std::move(after), std::move(rows));
  // A full path, of which only the last component may reach the border.
  v.before_title = "/tmp/x/a.test";
  // Brings in the unchanged dir/m3, so the list has nine rows with the one for the whole file. The
  // next key selects the renamed member.
  v.handle_key(KeyEvent::chr('a'));
  v.handle_key(KeyEvent::chr('j'));

  auto lines = drawn(v, {0, 0, 60, 7});
  const std::vector<std::string> list = {
      "┌a.test -> b.test┐", "│  (the whole fil│", "│> dir/m0 -> dir/│", "│- dir/m1        │",
      "│+ dir/m2        │", "│  dir/m3        │", "└────────────────┘"};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(lines[i].starts_with(list[i])) << lines[i];
  // The renamed row's view titles its before side with the old name.
  EXPECT_EQ(std::get<PictureViewer>(*v.view).before_title, "dir/m0");
  EXPECT_EQ(std::get<PictureViewer>(*v.view).after_title, "dir/renamed");
  term::Buffer buffer({0, 0, 60, 7});
  v.draw(buffer, {0, 0, 60, 7}, {230, 160, 20});
  EXPECT_TRUE(buffer.at(1, 2).modifiers.has(term::Modifiers::kReversed));
  EXPECT_FALSE(buffer.at(1, 1).modifiers.has(term::Modifiers::kReversed));
  EXPECT_EQ(buffer.at(1, 2).fg, term::Color::named(term::Named::Yellow));
  EXPECT_EQ(buffer.at(1, 3).fg, term::Color::named(term::Named::Red));
  EXPECT_EQ(buffer.at(1, 4).fg, term::Color::named(term::Named::Green));

  // Nine list rows, five shown: from row 7 on, the list starts at
  // min(7 - 5 / 3, 9 - 5) = 4.
  for (int i = 0; i < 6; ++i) v.handle_key(KeyEvent::key(KeyCode::Down));
  ASSERT_EQ(v.selected, 7u);
  lines = drawn(v, {0, 0, 60, 7});
  EXPECT_TRUE(lines[1].starts_with("│  dir/m3")) << lines[1];
  // Three steps up lead from 7 to 4. The wanted start, 4 - 5 / 3 = 3, is now below the limit of 4
  // and is used as it is, so dir/m2 comes first.
  v.handle_key(KeyEvent::key(KeyCode::Up));
  v.handle_key(KeyEvent::key(KeyCode::Up));
  v.handle_key(KeyEvent::key(KeyCode::Up));
  lines = drawn(v, {0, 0, 60, 7});  // selected 4: from 3
  EXPECT_TRUE(lines[1].starts_with("│+ dir/m2")) << lines[1];
}

TEST(ShortName, TakesTheLastOrdinaryComponent) {
  // "/tmp/x.zip inner.zip" has the form of a nested viewer's title and keeps both names, as the
  // part after the last slash is one component. The byte \xff is not valid UTF-8 and comes out as
  // the three bytes of U+FFFD.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/b/c.png", "c.png"}, {"c.png", "c.png"}, {"/tmp/x.zip inner.zip", "x.zip inner.zip"},
      {"dir/", "dir/"},       {"/", "/"},         {"a/..", "a/.."},
      {"", ""},               {"a/\xff.txt", "\xef\xbf\xbd.txt"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(short_name(name), expected) << name;
}

TEST(MemberVerdict, OnlyChangedMembersHaveOne) {
  using diff::content::container::BinaryDetail;
  // One entry for each way through member_verdict(): not changed, changed without detail, and
  // changed with detail. "missing" is in no entry and covers the failed search.
  std::vector<MemberDiff> diffs;
  diffs.push_back({"added", MemberStatus::Added, std::nullopt});
  diffs.push_back({"bare", MemberStatus::Changed, std::nullopt});
  diffs.push_back({"sized", MemberStatus::Changed, BinaryDetail{1, 2}});
  EXPECT_EQ(member_verdict(diffs, "added"), std::nullopt);
  EXPECT_EQ(member_verdict(diffs, "missing"), std::nullopt);
  EXPECT_EQ(member_verdict(diffs, "bare"), (diff::content::Verdict{0, diff::content::VerdictKind::Edited}));
  EXPECT_EQ(member_verdict(diffs, "sized"), diff::content::container::verdict(BinaryDetail{1, 2}));
}

TEST_F(MemberViewerTest, ANestedChainOpensLevelByLevelAndBackspaceDropsTheLastLink) {
  auto level = [](std::string inner, std::string leaf) {
    return zip_of({{"leaf.txt", std::move(leaf)}, {"in.zip", std::move(inner)}});
  };
  // Three archives deep: the outer in.zip holds another in.zip, which holds x.txt. Two presses of
  // Enter therefore reach the text.
  const std::string b = level(level(zip_of({{"x.txt", "1\n"}}), "b1\n"), "b0\n");
  const std::string a = level(level(zip_of({{"x.txt", "2\n"}}), "a1\n"), "a0\n");
  MemberViewer v = testing::members_of(b, a);
  for (int depth = 1; depth <= 2; ++depth) {
    // Taken before the key is sent, so inner is still the viewer that receives the new link. The
    // key itself goes to v and has to be passed down the chain.
    MemberViewer& inner = v.innermost_member();
    inner.select("in.zip");
    EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Enter)));
    ASSERT_EQ(&v.innermost_member(), inner.nested->members());
  }
  EXPECT_EQ(v.innermost_member().before_title, "a.zip in.zip in.zip");
  EXPECT_EQ(v.innermost_member().after_title, "b.zip in.zip in.zip");
  v.innermost_member().select("x.txt");
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Enter)));
  EXPECT_EQ(v.innermost_member().open_request, (OpenRequest{"x.txt", "1\n", "2\n"}));
  // Each viewer with a nested one adds the suffix to the status from below, so two open levels
  // show it twice.
  EXPECT_TRUE(v.status().ends_with(" (Backspace: back) (Backspace: back)")) << v.status();

  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Backspace)));
  // The outer link must survive the first Backspace, which removes the deepest viewer only.
  ASSERT_TRUE(v.nested);
  EXPECT_EQ(v.innermost_member().before_title, "a.zip in.zip");
  EXPECT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Backspace)));
  EXPECT_FALSE(v.nested);
  EXPECT_EQ(&v.innermost_member(), &v);
}

TEST_F(MemberViewerTest, ANewPickerReachesTheNestedChainAndDropsViews) {
  const std::string b = zip_of({{"in.zip", zip_of({{"p.txt", "1\n"}})}});
  const std::string a = zip_of({{"in.zip", zip_of({{"p.txt", "2\n"}})}});
  MemberViewer v = testing::members_of(b, a);
  v.select("in.zip");
  v.handle_key(KeyEvent::key(KeyCode::Enter));
  ASSERT_TRUE(v.nested);
  term::graphics::Picker kitty;
  kitty.protocol = term::graphics::Protocol::Kitty;
  kitty.cell = {8, 16};
  v.set_picker(kitty);
  // Enter had built a view for in.zip, and it has to go although the nested viewer stays open.
  EXPECT_FALSE(v.view);
  EXPECT_EQ(v.picker.protocol, term::graphics::Protocol::Kitty);
  // Checked on the nested viewer, so a picker stored only at the outermost level would fail here.
  EXPECT_EQ(v.nested->members()->picker.cell, (term::graphics::CellSize{8, 16}));
}

// A nested viewer keeps what its own pair needs, nothing of the levels
// around it: each level's growth is bounded by that level's bytes.
TEST_F(MemberViewerTest, MemoryPerNestingLevelIsBoundedByThePairsBytes) {
  std::string noise;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 256 * 1024; ++i) {
    // A linear congruential step with a fixed seed gives the same bytes on each run. The unsigned
    // product may wrap, and the top byte is taken because the low bits of such a generator repeat
    // after few steps.
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>(seed >> 24);
  }
  // Eight levels; the innermost pair holds the incompressible noise.
  std::string b = zip_of({{"x.bin", noise + "b"}}), a = zip_of({{"x.bin", noise + "a"}});
  std::vector<std::size_t> pair_bytes;
  // Each pair is recorded before it is wrapped, and at the front. pair_bytes[0] is thus the pair
  // directly inside the outermost archives, and pair_bytes[7] the one with the noise.
  for (int i = 0; i < 8; ++i) {
    pair_bytes.insert(pair_bytes.begin(), b.size() + a.size());
    b = zip_of({{"in.zip", b}, {"t.txt", "b"}});
    a = zip_of({{"in.zip", a}, {"t.txt", "a"}});
  }
  // Read after the archives are built, so their own memory is part of the starting value and only
  // growth after it counts.
  const std::int64_t start = testing::live_heap_bytes();
  MemberViewer v = testing::members_of(b, a);
  std::int64_t previous = testing::live_heap_bytes();
  // The limit is four times the bytes of the pair, plus 1 MiB that does not depend on its size.
  ASSERT_LE(previous - start, static_cast<std::int64_t>(4 * (b.size() + a.size()) + (1 << 20)));
  for (std::size_t level = 0; level < pair_bytes.size(); ++level) {
    MemberViewer& inner = v.innermost_member();
    inner.select("in.zip");
    ASSERT_TRUE(v.handle_key(KeyEvent::key(KeyCode::Enter)));
    // Enter reports a container as handled even when no nested viewer comes of it, so its presence
    // is asserted separately.
    ASSERT_TRUE(inner.nested) << level;
    const std::int64_t now = testing::live_heap_bytes();
    EXPECT_LE(now - previous, static_cast<std::int64_t>(4 * pair_bytes[level] + (1 << 20))) << level;
    // Moves the base up, so the next limit applies to the growth of one level and not to the sum
    // so far.
    previous = now;
  }
}

}  // namespace
}  // namespace tui::components::member_viewer
