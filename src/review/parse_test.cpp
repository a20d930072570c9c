/*
 * Checks the two git parsers against hand-written byte strings, then the debug forms of the review
 * types. Inputs with embedded NULs carry the s suffix, because a plain literal converted to a
 * string_view would stop at the first NUL. Expected files are built through one small helper and
 * compared whole with the types' own equality.
 */
#include "review/parse.h"

#include <string>

#include <gtest/gtest.h>

namespace review {
namespace {

using namespace std::string_literals;

ChangedFile file(FileStatus status, std::string path, std::optional<std::string> old_path = std::nullopt) {
  return {status, std::move(path), std::move(old_path)};
}

TEST(ParseNameStatus, StatusesPathsAndRenames) {
  // The score in R097 is ignored, and the old path comes first in the input but last in
  // ChangedFile.
  auto files = parse_name_status("M\0a.txt\0R097\0old.rs\0new.rs\0?\0notes\0"s);
  EXPECT_EQ(files, (std::vector{file(FileStatus::Modified, "a.txt"),
                                file(FileStatus::Renamed, "new.rs", "old.rs"),
                                file(FileStatus::Untracked, "notes")}));
}

TEST(ParseNameStatus, EveryLetter) {
  struct Case { std::string token; FileStatus status; };
  for (const Case& c : {Case{"A", FileStatus::Added}, Case{"M", FileStatus::Modified},
                        Case{"D", FileStatus::Deleted}, Case{"T", FileStatus::TypeChanged},
                        Case{"U", FileStatus::Unmerged}, Case{"?", FileStatus::Untracked},
                        Case{"X", FileStatus::Unknown}, Case{"B", FileStatus::Unknown},
                        Case{"M042", FileStatus::Modified}}) {
    // The score of M042 does not turn it into a two-path entry; only R and C read a second path.
    EXPECT_EQ(parse_name_status(c.token + "\0p\0"s), std::vector{file(c.status, "p")}) << c.token;
  }
  EXPECT_EQ(parse_name_status("C075\0from\0to\0"s), std::vector{file(FileStatus::Copied, "to", "from")});
}

TEST(ParseNameStatus, PathsAreTakenVerbatim) {
  // Only NUL separates: blanks, quotes, tabs, line feeds and backslashes are
  // parts of names, and bytes that are not UTF-8 become U+FFFD.
  auto files = parse_name_status("M\0with space.txt\0A\0\"quoted\"\0R100\0a\tb\0line\nfeed\0D\0x\\y\0M\0bad\xff\0"s);
  EXPECT_EQ(files, (std::vector{file(FileStatus::Modified, "with space.txt"),
                                file(FileStatus::Added, "\"quoted\""),
                                file(FileStatus::Renamed, "line\nfeed", "a\tb"),
                                file(FileStatus::Deleted, "x\\y"),
                                file(FileStatus::Modified, "bad\uFFFD")}));
}

TEST(ParseNameStatus, EmptyTokensAndTruncatedInput) {
  struct Case { std::string bytes; std::vector<ChangedFile> files; };
  for (const Case& c : {
           // Empty input gives no files. In the next case the doubled NULs vanish, leaving M and
           // a; the two after it end in a status lacking its path or its second path, which is
           // dropped while the earlier entry survives.
           Case{"", {}},
           Case{"\0\0M\0\0a\0\0"s, {file(FileStatus::Modified, "a")}},
           Case{"M\0a\0D"s, {file(FileStatus::Modified, "a")}},
           Case{"M\0a\0R100\0old\0"s, {file(FileStatus::Modified, "a")}},
           Case{"M\0a"s, {file(FileStatus::Modified, "a")}},  // no final NUL
       }) {
    EXPECT_EQ(parse_name_status(c.bytes), c.files);
  }
}

TEST(ParseLog, FieldsAndRecords) {
  // Literals are split after \x1f because a hex escape takes as many hex digits as follow, so
  // \x1f11 would be one escape. The last record holds three separators where four are needed and
  // is dropped; the one before it ends at its fourth and gets an empty subject.
  auto commits = parse_log(
      "1111\x1f" "11\x1f" "Ada\x1f" "2024-03-01\x1f" "Second: with \x1f separator\n\0"
      "\0"
      "2222\x1f" "22\x1f" "B\xffob\x1f" "2024-02-29\x1f" "\0"s
      "too\x1f" "few\x1f" "fields\x1f" "here\0"s);
  ASSERT_EQ(commits.size(), 2u);
  EXPECT_EQ(commits[0], (Commit{"1111", "11", "Ada", "2024-03-01", "Second: with \x1f separator", {}}));
  EXPECT_EQ(commits[1], (Commit{"2222", "22", "B\uFFFDob", "2024-02-29", "", {}}));
}

TEST(DebugForm, NamesVariantsAndFields) {
  EXPECT_EQ(debug_form(file(FileStatus::Renamed, "new \"x\"", "old")),
            "ChangedFile { status: Renamed, path: \"new \\\"x\\\"\", old_path: \"old\" }");
  EXPECT_EQ(debug_form(ReviewTarget{CommitSet{"abc"}, file(FileStatus::Added, "a\n")}),
            "ReviewTarget { set: Commit { hash: \"abc\" }, file: ChangedFile { status: Added, path: \"a\\n\", "
            "old_path: none } }");
  EXPECT_EQ(debug_form(Side{AtRevision{"", "p"}}), "AtRevision { rev: \"\", path: \"p\" }");
  EXPECT_EQ(debug_form(ChangeSet{Staged{}}), "Staged");
}

}  // namespace
}  // namespace review
