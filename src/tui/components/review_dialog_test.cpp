/*
 * Checks the review picker through its row texts, its selected index and the actions its keys
 * return, with one test that draws. The row numbers follow from the layout: three headers, a note
 * under an empty section, and files below an unfolded commit. A clean repository therefore has its
 * first commit at row 5, while two working-tree files in place of the note move it to row 6.
 */
#include "tui/components/review_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tui::components::review_dialog {
namespace {

using review::FileStatus;
using term::KeyCode;
using term::KeyEvent;

// The short hash is the first seven characters, so "1a2b3c4aaaa" shows as 1a2b3c4. Author and date
// are fixed so that whole rows can be compared.
review::Commit commit(std::string hash, std::string subject, std::vector<review::ChangedFile> files) {
  return review::Commit{hash, hash.substr(0, 7), "Ann", "2024-05-01", std::move(subject), std::move(files)};
}

// A clean repository with three commits.
review::Review clean_three() {
  review::Review r;
  // The renamed file gives its new path first and its old one last, the reverse of how the row
  // prints them.
  r.commits = {commit("1a2b3c4aaaa", "Fix parser", {{FileStatus::Modified, "src/p.rs", std::nullopt},
                                                   {FileStatus::Renamed, "src/b.rs", "src/a.rs"}}),
               commit("2222222bbbb", "Second", {{FileStatus::Added, "x", std::nullopt}}),
               commit("3333333cccc", "First", {{FileStatus::Added, "y", std::nullopt}})};
  return r;
}

// These are the texts before drawing, with any control characters still in them.
std::vector<std::string> texts(const ReviewDialog& d) {
  std::vector<std::string> out;
  for (const auto& row : d.rows()) out.push_back(row.text);
  return out;
}

TEST(ReviewDialog, ACleanRepositoryOpensOnItsNewestCommitUnfolded) {
  const auto d = ReviewDialog::open("/repo", clean_three());
  EXPECT_EQ(texts(d), (std::vector<std::string>{
                          "Working tree (0)",
                          "  (clean)",
                          "Staged (0)",
                          "  (nothing staged)",
                          "Recent commits (3)",
                          "  ▾ 1a2b3c4 2024-05-01 Fix parser (Ann)",
                          "    M src/p.rs",
                          "    R src/a.rs -> src/b.rs",
                          "  ▸ 2222222 2024-05-01 Second (Ann)",
                          "  ▸ 3333333 2024-05-01 First (Ann)",
                      }));
  EXPECT_EQ(d.selected, 5u);
  const auto rows = d.rows();
  // Row 7 is the second file of the unfolded commit. Its index is 1 because it counts within that
  // commit's files, not within the rows.
  EXPECT_EQ(rows[7].target, (review::ReviewTarget{review::CommitSet{"1a2b3c4aaaa"}, d.review.commits[0].files[1]}));
  EXPECT_EQ(rows[7].index, 1u);
}

// Six rows remain, three headers and three notes. Enter then meets the header at row 0 and returns
// nothing.
TEST(ReviewDialog, NothingAtAllLeavesOnlyNotesAndNoSelectableRow) {
  auto d = ReviewDialog::open("/repo", {});
  EXPECT_EQ(texts(d).back(), "  (no commits yet)");
  EXPECT_EQ(d.selected, 0u);
  d.move_selection(1);
  EXPECT_EQ(d.selected, 0u);
  EXPECT_EQ(d.handle_key_event(KeyEvent::key(KeyCode::Enter)), std::nullopt);
}

TEST(ReviewDialog, MovingSkipsHeadersAndNotesAndStopsAtTheEnds) {
  review::Review r = clean_three();
  r.working_tree = {{FileStatus::Untracked, "new.txt", std::nullopt}, {FileStatus::Unknown, "odd", std::nullopt}};
  auto d = ReviewDialog::open("/repo", r);
  EXPECT_EQ(d.selected, 1u);
  EXPECT_EQ(texts(d)[1], "    ? new.txt");
  EXPECT_EQ(texts(d)[2], "    X odd");
  d.move_selection(-1);
  EXPECT_EQ(d.selected, 1u);
  d.move_selection(5);  // only the sign counts
  EXPECT_EQ(d.selected, 2u);
  d.move_selection(1);  // over "Staged (0)" and its note
  EXPECT_EQ(d.selected, 6u);
  EXPECT_EQ(d.selected_row()->kind, Row::Kind::Commit);
  // Four presses lead from row 6 to row 10, over two files and two commits; the other six must
  // change nothing.
  for (int i = 0; i < 10; ++i) d.handle_key_event(KeyEvent::chr('j'));
  EXPECT_EQ(d.selected, 10u);  // the last commit
  d.handle_key_event(KeyEvent::key(KeyCode::Up));
  EXPECT_EQ(d.selected, 9u);
}

TEST(ReviewDialog, FoldKeysAndChoosingAFile) {
  auto d = ReviewDialog::open("/repo", clean_three());
  const auto first = texts(d);
  // `expanded0` is the state after the key. The steps share one dialog, so a step starts from the
  // fold the one before it left; the second Left checks that a folded commit stays folded.
  struct Step {
    KeyEvent key;
    bool expanded0;
    std::optional<actions::Action> answer;
  };
  for (const auto& s : std::vector<Step>{{KeyEvent::key(KeyCode::Enter), false, actions::Render{}},
                                         {KeyEvent::chr(' '), true, actions::Render{}},
                                         {KeyEvent::key(KeyCode::Left), false, actions::Render{}},
                                         {KeyEvent::key(KeyCode::Left), false, actions::Render{}},
                                         {KeyEvent::key(KeyCode::Right), true, actions::Render{}},
                                         {KeyEvent::chr('x'), true, std::nullopt}}) {
    EXPECT_EQ(d.handle_key_event(s.key), s.answer);
    EXPECT_EQ(d.expanded[0], s.expanded0);
    EXPECT_EQ(d.selected, 5u);
  }
  EXPECT_EQ(texts(d), first);
  d.move_selection(1);
  // Left and Right on a file row change nothing but still redraw.
  EXPECT_EQ(d.handle_key_event(KeyEvent::key(KeyCode::Right)), std::optional<actions::Action>(actions::Render{}));
  EXPECT_EQ(d.handle_key_event(KeyEvent::key(KeyCode::Enter)),
            std::optional<actions::Action>(actions::ReviewFileSelected{
                review::ReviewTarget{review::CommitSet{"1a2b3c4aaaa"}, d.review.commits[0].files[0]}, 0}));
  EXPECT_EQ(d.handle_key_event(KeyEvent::chr('G')), std::optional<actions::Action>(actions::DialogCancelled{}));
  EXPECT_EQ(d.handle_key_event(KeyEvent::key(KeyCode::Esc)), std::optional<actions::Action>(actions::DialogCancelled{}));
  EXPECT_EQ(d.files_of(review::CommitSet{"2222222bbbb"}), d.review.commits[1].files);
  EXPECT_TRUE(d.files_of(review::CommitSet{"nope"}).empty());
}

TEST(ReviewDialog, DrawsTitleHintAndSanitisedSubjects) {
  review::Review r;
  // A control character is drawn as one space: the escape gives the gap before "]0;x", and the
  // bell plus the space already there give the two before "subject".
  r.commits = {commit("abcdefabcdef", "evil\x1b]0;x\x07 subject", {})};
  r.commits[0].author = "Bo\nb";
  auto d = ReviewDialog::open("/repo", r);
  // Of the eight screen rows the box takes seven, its borders leaving five inside, and the hint
  // takes the last. The list has six rows with the selected commit at index 5, so the window
  // starts at index 1 and the first header is out of sight.
  term::Buffer buffer({0, 0, 60, 8});
  d.draw(buffer, buffer.area());
  const auto rows = buffer.rows();
  EXPECT_TRUE(rows[0].starts_with("╭ Git review - /repo ─")) << rows[0];
  // Five rows inside the box: the window slides to end on the selected commit.
  EXPECT_TRUE(rows[1].starts_with("│  (clean)")) << rows[1];
  EXPECT_TRUE(rows[5].starts_with("│  ▾ abcdefa 2024-05-01 evil ]0;x  subject (Bo b)")) << rows[5];
  EXPECT_TRUE(rows[7].starts_with(" ↑/↓ or j/k: move | Enter: open file"));
}

}  // namespace
}  // namespace tui::components::review_dialog
