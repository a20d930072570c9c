/*
 * Pins the names and notes derived from git's argument forms, and the exact text of archive
 * notices. Some notices come from hand-built diffs, which allow odd members such as one that does
 * not open; others run the real diff over small archives built in memory. The limits are tested by
 * going past them and checking the last entry shown together with the count of the rest. Tests
 * that expect changed lines from the real diff ask for them with Lines::Listed.
 */
#include "tui/positional.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "testing/archive_fixtures.h"

namespace tui::positional {
namespace {

namespace fixtures = test_support::fixtures;

using Names = std::optional<std::pair<std::string, std::string>>;

TEST(Positional, DisplayNamesOfGitsForms) {
  const std::string hex = "1234567";
  EXPECT_EQ(display_names({"a.rs", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644"}),
            (Names{{"a.rs", "a.rs"}}));
  // The "." in third place marks the old side as missing, so its name becomes /dev/null whatever
  // the other arguments say.
  EXPECT_EQ(display_names({"a.rs", "/dev/null", ".", ".", "a.rs", hex, "100644"}),
            (Names{{"/dev/null", "a.rs"}}));
  EXPECT_EQ(display_names({"a.rs", "a.rs", hex, "100644", "/dev/null", ".", "."}),
            (Names{{"a.rs", "/dev/null"}}));
  // With nine arguments the eighth is the new name, and it replaces the first one for the after
  // side.
  EXPECT_EQ(display_names({"old.rs", "/tmp/o", hex, "100644", "new.rs", hex, "100644", "new.rs",
                           "similarity index 90%\n"}),
            (Names{{"old.rs", "new.rs"}}));
  // Two paths are a plain comparison and five match no git form; neither yields names.
  EXPECT_EQ(display_names({"a", "b"}), std::nullopt);
  EXPECT_EQ(display_names({"a", "b", "c", "d", "e"}), std::nullopt);
}

TEST(Positional, WhatGitSaysChangedBesideTheContents) {
  const std::string hex = "1234567";
  struct Case {
    std::vector<std::string> paths;
    std::string note;
  } cases[] = {
      {{"run.sh", "/tmp/o", hex, "100644", "/tmp/n", hex, "100755"}, "Mode changed 100644 -> 100755 - contents identical"},
      {{"old.rs", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644", "new.rs",
        "similarity index 100%\nrename from old.rs\nrename to new.rs\n"},
       "Renamed from old.rs to new.rs - contents identical"},
      {{"old.rs", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644", "new.rs",
        "similarity index 100%\ncopy from old.rs\ncopy to new.rs\n"},
       "Copied from old.rs to new.rs - contents identical"},
      {{"o\x1b.sh", "/tmp/o", hex, "100644", "/tmp/n", hex, "100755", "n.sh", "similarity index 100%\n"},
       "Renamed from o\\x1b.sh to n.sh, mode 100644 -> 100755 - contents identical"},
      // Nothing beside the contents, or no git form at all.
      {{"a.rs", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644"}, ""},
      {{"a.rs", "/dev/null", ".", ".", "a.rs", hex, "100644"}, ""},
      {{"a", "b"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(git_change_note(c.paths), c.note) << c.paths[0];
}

using namespace diff::content;
using namespace diff::content::container;

// Fills in the archive family and, unless told otherwise, zero unchanged members. A missing info
// makes that side read "nothing".
ContentDiff archive(std::optional<ContainerInfo> before, std::optional<ContainerInfo> after,
                    std::vector<MemberDiff> members, std::uint64_t unchanged = 0) {
  return ContentDiff{ContainerDiff{Family::Archives, std::move(before), std::move(after), unchanged,
                                   std::move(members)}};
}

TEST(ContentNotice, TwoZipsWithOneTextMemberChanged) {
  const std::string a = fixtures::zip_of({{"one", "1\n"}, {"t.txt", "keep\nold\nend\n"}, {"three", "3\n"}});
  const std::string b = fixtures::zip_of({{"one", "1\n"}, {"t.txt", "keep\nnew\nend\nmore\n"}, {"three", "3\n"}});
  auto compared = diff::content::diff(a, b, Lines::Listed);
  // Both layers are checked because the notice is built from **compared.
  ASSERT_TRUE(compared && *compared);
  EXPECT_EQ(content_notice({"a.zip", "b.zip"}, "a.zip", "b.zip", **compared),
            fmt::format("Archives a.zip and b.zip: ZIP, 3 members, {} bytes -> ZIP, 3 members, {} bytes\n"
                        "  1 changed, 0 added, 0 removed, 2 unchanged\n"
                        "    changed  t.txt: 1 line removed, 2 added\n"
                        "      -old\n"
                        "      +new\n"
                        "      +more\n",
                        a.size(), b.size()));
}

TEST(ContentNotice, MemberLinesAndPlurals) {
  // Appears below as inner.tar, where its two members show up only as counts.
  ContentDiff nested = archive(ContainerInfo{"TAR", 10, 2}, ContainerInfo{"TAR", 12, 2},
                               {{"x", MemberStatus::Changed, std::nullopt}, {"y", MemberStatus::Added, std::nullopt}});
  // The third and fourth numbers of a TextDetail are the lines removed and added. Both are 0 for
  // crlf.txt, which gives the line-endings wording. one.txt has 1 + 3 = 4 changed lines but keeps
  // 2, hence "2 more lines"; its second line was cut by 200 bytes.
  const ContentDiff diff = archive(
      std::nullopt, ContainerInfo{"TAR.GZIP", 99, 1},
      {{"new\x1b[31m", MemberStatus::Added, std::nullopt},
       {"old", MemberStatus::Removed, std::nullopt},
       {"locked", MemberStatus::Changed, std::nullopt},
       {"crlf.txt", MemberStatus::Changed, TextDetail{2, 2, 0, 0, std::nullopt, false, {}}},
       {"one.txt", MemberStatus::Changed,
        TextDetail{1, 3, 1, 3, std::nullopt, false, {{'-', "a\tb"}, {'+', "c", 200}}}},
       {"blob", MemberStatus::Changed, BinaryDetail{4, 7}},
       {"inner.tar", MemberStatus::Changed, ContentDetail(nested)}});
  EXPECT_EQ(content_notice({"a", "b"}, "a", "b", diff),
            "Archives a and b: nothing -> TAR.GZIP, 1 member, 99 bytes\n"
            "  5 changed, 1 added, 1 removed, 0 unchanged\n"
            "    added    new\\x1b[31m\n"
            "    removed  old\n"
            "    changed  locked: does not open\n"
            "    changed  crlf.txt: only line endings or the encoding changed\n"
            "    changed  one.txt: 1 line removed, 3 added\n"
            "      -a\\tb\n"
            "      +c ... 200 more bytes\n"
            "      ... 2 more lines\n"
            "    changed  blob: 4 -> 7 bytes\n"
            "    changed  inner.tar: archive with 1 changed, 1 added, 0 removed\n");
}

TEST(ContentNotice, ChangedLinesAreBoundedPerMemberAndPerNotice) {
  // The members of a bomb: a long run of zeros against one short line.
  const std::string zeros = fixtures::gzip_zeros(4 << 20);
  const std::string x = fixtures::gzip("x\n");
  auto bomb = diff::content::diff(zeros, x, Lines::Listed);
  ASSERT_TRUE(bomb && *bomb);
  const std::string bomb_notice = content_notice({"a.gz", "b.gz"}, "a.gz", "b.gz", **bomb);
  // The bound shows that the long line was cut and not copied whole into the notice.
  EXPECT_LT(bomb_notice.size(), 1500u) << bomb_notice;
  // The first 160 bytes of the line are kept, so 4194304 - 160 = 4194144 are reported as left out.
  // The short line from the other side must still follow.
  EXPECT_NE(bomb_notice.find(fmt::format(" ... {} more bytes\n      +x\n", (4 << 20) - 160)), std::string::npos)
      << bomb_notice;

  std::vector<std::pair<std::string, std::string>> before, after;
  std::string many;
  for (int i = 0; i < 30; ++i) many += fmt::format("line {}\n", i);
  for (int m = 0; m < 8; ++m) {
    // An empty old member makes all 30 lines count as added and none as removed.
    before.emplace_back(fmt::format("m{}", m), "");
    after.emplace_back(fmt::format("m{}", m), many);
  }
  auto wide = diff::content::diff(fixtures::zip_of(before), fixtures::zip_of(after), Lines::Listed);
  ASSERT_TRUE(wide && *wide);
  const std::string notice = content_notice({"a.zip", "b.zip"}, "a.zip", "b.zip", **wide);
  std::size_t shown = 0;
  // The step past each match keeps find from returning the same position forever.
  for (std::size_t at = 0; (at = notice.find("\n      +line", at)) != std::string::npos; ++at) ++shown;
  // Each member keeps 10 of its 30 lines, so eight members could show 80. The notice stops at 40,
  // which m0 to m3 use up, leaving m4 to m7 with counts only.
  EXPECT_EQ(shown, 40u) << notice;
  EXPECT_NE(notice.find("    changed  m0: 0 lines removed, 30 added\n      +line 0\n"), std::string::npos);
  EXPECT_NE(notice.find("      +line 9\n      ... 20 more lines\n    changed  m1"), std::string::npos);
  // Once the notice has shown its lines, a member says only how many it has.
  EXPECT_NE(notice.find("    changed  m7: 0 lines removed, 30 added\n      ... 30 more lines\n"), std::string::npos)
      << notice;
}

TEST(ContentNotice, TwentyMembersAtMostAndGitsFormInTheTitle) {
  std::vector<MemberDiff> members;
  // Five members more than the limit of 20.
  for (int i = 0; i < 25; ++i) members.push_back({fmt::format("m{}", i), MemberStatus::Changed, BinaryDetail{1, 2}});
  const ContentDiff diff = archive(ContainerInfo{"ZIP", 5, 25}, ContainerInfo{"ZIP", 6, 25}, members);
  const std::string hex = "1234567";
  // The temporary paths are passed as the two sides, but with seven arguments the title must name
  // pkg.zip.
  const std::string notice =
      content_notice({"pkg.zip", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644"}, "/tmp/o", "/tmp/n", diff);
  EXPECT_TRUE(notice.starts_with("Archive pkg.zip: ZIP, 25 members, 5 bytes -> ZIP, 25 members, 6 bytes\n"));
  EXPECT_NE(notice.find("    changed  m19: 1 -> 2 bytes\n    ... 5 more\n"), std::string::npos);
  // m19 is the twentieth member and the last one listed, so m20 must be absent.
  EXPECT_EQ(notice.find("m20"), std::string::npos);
}

}  // namespace
}  // namespace tui::positional
