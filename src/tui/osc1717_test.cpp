/*
 * Tests the records, the header and patch parsers and the line lookups, first on literal patches
 * and then on real git output. Most lookups use kPatch, whose two texts the git test writes to
 * disk to check that git yields the same hunks. The last tests start child processes and need git
 * and env on the path.
 */
#include "tui/osc1717.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace tui::osc1717 {
namespace {

// "V10" and "v1" rule out prefix and case-blind matches, and the spaced values show that items are
// trimmed.
TEST(Osc1717, NegotiationNeedsAnExactV1Item) {
  struct Case {
    std::string value;
    bool on;
  } cases[] = {
      {"V1", true},  {"V2, V1", true}, {" V1 ", true}, {"V2,V1,V3", true},
      {"v1", false}, {"V10", false},   {"", false},    {"V1\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(negotiated_by(c.value), c.on) << c.value;
}

// Absent numbers keep their semicolons, so the text is always the fourth field after the version.
TEST(Osc1717, RecordLayout) {
  EXPECT_EQ(record('f', std::nullopt, std::nullopt, "src/a.rs"), "\x1b]1717;1;f;;;src/a.rs\x1b\\");
  EXPECT_EQ(record('d', 12345, 7, "p"), "\x1b]1717;1;d;12345;7;p\x1b\\");
}

TEST(Osc1717, RecordTextCarriesNoControlCharacter) {
  // ESC, BEL, a C1 string terminator and a stray byte would each end or
  // corrupt the sequence.
  const std::string text = "a\x1b\\b\x07" "c\xC2\x9C" "d\xFF";
  const std::string r = record('c', 1, std::nullopt, text);
  // Drops the leading ESC and the two closing bytes, the sequence's own controls.
  const std::string inner = r.substr(1, r.size() - 3);
  // The unsigned type matters: as signed chars, the bytes of U+FFFD would be negative and fall
  // below 0x20.
  for (unsigned char ch : inner) EXPECT_FALSE(ch < 0x20 || ch == 0x7F) << int(ch);
  // The C1 terminator is two bytes above 0x7F in UTF-8, so the byte loop cannot catch it.
  EXPECT_EQ(inner.find("\xC2\x9C"), std::string::npos);
  EXPECT_EQ(r, "\x1b]1717;1;c;1;;a\xEF\xBF\xBD\\b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD\x1b\\");
}

// The refused headers have, in turn, a start that is no number, no closing "@@", a signed count,
// and a range that wraps past 64 bits.
TEST(Osc1717, HunkHeaders) {
  struct Case {
    std::string header;
    std::optional<Hunk> hunk;
  } cases[] = {
      {"@@ -3 +3,2 @@", Hunk{3, 1, 3, 2}},
      {"@@ -5,0 +6 @@ fn main() {", Hunk{5, 0, 6, 1}},
      {"@@ -10,4 +9,0 @@", Hunk{10, 4, 9, 0}},
      {"@@ -1234567,2 +1234568,2 @@", Hunk{1234567, 2, 1234568, 2}},
      {"@@ -x +1 @@", std::nullopt},
      {"@@ -1 +1", std::nullopt},
      {"@@ -1,+2 +1 @@", std::nullopt},
      {"@@ -18446744073709551615,2 +1 @@", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Hunk::parse(c.header), c.hunk) << c.header;
}

// before: a b c d e f g h     after: a B c d X Y e g h
// line 2 changed, 4.5 inserted before e, f removed.
constexpr std::string_view kPatch =
    "diff --git a/x b/y\r\n"
    "--- a/x\n"
    "+++ b/y\n"
    "@@ -2 +2 @@\n"
    "-b\n"
    "+B\n"
    "@@ -4,0 +5,2 @@ d\n"
    "+X\n"
    "+Y\n"
    "@@ -6 +7,0 @@\n"
    "-f\n";

TEST(Osc1717, PatchTables) {
  const auto patch = Patch::parse(kPatch);
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->hunks().size(), 3u);
  std::string added, removed;
  for (std::uint64_t n = 1; n <= 9; ++n) added += patch->adds(n) ? '+' : '.';
  for (std::uint64_t n = 1; n <= 8; ++n) removed += patch->removes(n) ? '-' : '.';
  // Character n stands for line n. The pure removal "+7,0" marks no after line.
  EXPECT_EQ(added, ".+..++...");
  EXPECT_EQ(removed, ".-...-..");
  EXPECT_TRUE(patch->fits(8, 9));
  EXPECT_FALSE(patch->fits(5, 9));
  EXPECT_FALSE(patch->fits(8, 5));
}

TEST(Osc1717, RecordsOfBothSections) {
  const auto patch = Patch::parse(kPatch);
  ASSERT_TRUE(patch);
  const Annotation annotation("y", patch, 8, 9);
  ASSERT_NE(annotation.patch(), nullptr);
  auto records = [](const SectionRecords& s, std::size_t lines) {
    std::string out;
    for (std::size_t i = 0; i < lines; ++i) {
      auto r = s.content(i);
      // Cuts the nine characters up to the kind, then the one-letter path and the two-byte
      // terminator, so a record reads as "c;1;;". A longer tag path would need another figure
      // here.
      out += r ? r->substr(9, r->size() - 9 - 3) : "-";
      out += ' ';
    }
    return out;
  };
  // Before: c 1, d at 2 for 2, c 3 4, e shifted by the insertion, f removed
  // at the g that follows it, g and h shifted back; line 9 is beyond.
  EXPECT_EQ(records(annotation.section(false), 9), "c;1;; d;2;2; c;3;; c;4;; c;7;; d;8;6; c;8;; c;9;; - ");
  EXPECT_EQ(records(annotation.section(true), 10), "c;1;; a;2;; c;3;; c;4;; a;5;; a;6;; c;7;; c;8;; c;9;; - ");
  EXPECT_EQ(annotation.section(true).heading(9), record('h', 9, std::nullopt, "y"));
  EXPECT_EQ(annotation.section(true).heading(10), std::nullopt);
  EXPECT_EQ(annotation.section(false).heading(1), std::nullopt);
  EXPECT_TRUE(annotation.section(false).lists(5));
  EXPECT_FALSE(annotation.section(false).lists(4));
  EXPECT_TRUE(annotation.section(true).lists(4));
}

TEST(Osc1717, PatchesThatGiveNoRecords) {
  EXPECT_FALSE(Patch::parse("Binary files a/x and b/y differ\n"));
  EXPECT_FALSE(Patch::parse("diff --git a/x b/y\nGIT binary patch\nliteral 3\n"));
  EXPECT_FALSE(Patch::parse("@@ -1 +1 broken\n"));
  // Figures no text could have, however they add up over the hunks.
  EXPECT_FALSE(Patch::parse("@@ -8 +3,18446744073709551615 @@\n"));
  // This figure gets through parse_range, as adding its count of 0 does not wrap, but it exceeds
  // kMaxLine.
  EXPECT_FALSE(Patch::parse("@@ -8 +9223372036854775807,0 @@\n"));
  // Each count is exactly kMaxLine and passes alone, as the next check shows; it is their summed
  // shift that is refused.
  EXPECT_FALSE(Patch::parse("@@ -1,0 +1,2305843009213693952 @@\n@@ -1,0 +1,2305843009213693952 @@\n"));
  EXPECT_TRUE(Patch::parse("@@ -1,0 +1,2305843009213693952 @@\n"));
  // A patch for other texts than those shown is not used.
  const Annotation annotation("y", Patch::parse(kPatch), 3, 3);
  EXPECT_EQ(annotation.patch(), nullptr);
  EXPECT_EQ(annotation.section(true).content(0), std::nullopt);
  EXPECT_EQ(annotation.file_record(), "\x1b]1717;1;f;;;y\x1b\\");
}

TEST(Osc1717, RemovalAtTheEndSitsOnTheLastAfterLine) {
  const auto patch = Patch::parse("@@ -3,2 +2,0 @@\n-c\n-d\n");
  ASSERT_TRUE(patch && patch->fits(4, 2));
  // The line after the gap would be 3, so the result is held to the last line, 2.
  EXPECT_EQ(patch->removed_at(3, 2), 2u);
  const auto everything = Patch::parse("@@ -1,2 +0,0 @@\n-a\n-b\n");
  ASSERT_TRUE(everything && everything->fits(2, 0));
  EXPECT_EQ(everything->removed_at(1, 0), 1u);
}

using test_support::TempDir;

TEST(Osc1717, GitPatchOfTwoFiles) {
  TempDir dir;
  const auto before = dir.write("before.txt", "a\nb\nc\nd\ne\nf\ng\nh\n");
  const auto after = dir.write("after.txt", "a\nB\nc\nd\nX\nY\ne\ng\nh\n");
  auto pending = Patch::start(before, after);
  ASSERT_TRUE(pending);
  const auto patch = std::move(*pending).finish();
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->hunks(), Patch::parse(kPatch)->hunks());

  // Equal files give a patch without hunks, which differs from no patch at all.
  auto same = Patch::start(before, before);
  ASSERT_TRUE(same);
  const auto empty = std::move(*same).finish();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->hunks().empty());

  // The explicit length keeps the leading NUL in the string, and a NUL is what makes git treat the
  // file as binary.
  const auto bin1 = dir.write("a.bin", std::string("\0\1\2", 3));
  const auto bin2 = dir.write("b.bin", std::string("\0\1\3", 3));
  EXPECT_FALSE(std::move(*Patch::start(bin1, bin2)).finish());
}

TEST(Osc1717, GitChildSeesAScrubbedEnvironment) {
  setenv("GIT_EXTERNAL_DIFF", "/bin/false", 1);
  setenv("GIT_DIFF_OPTS", "--unified=9", 1);
  setenv("OSC1717", "V1", 1);
  setenv("OSC1717_KEPT", "yes", 1);
  common::Command command = patch_command("a", "b");
  EXPECT_EQ(command.argv[0], "git");
  EXPECT_EQ(command.argv.back(), "b");
  // Running env with the same environment changes makes the child print what git would have
  // inherited.
  command.argv = {"env"};
  const auto out = common::run_process(command);
  // The variables belong to the whole test process, so they are cleared before an assertion can
  // leave the test early.
  unsetenv("GIT_EXTERNAL_DIFF");
  unsetenv("GIT_DIFF_OPTS");
  unsetenv("OSC1717");
  unsetenv("OSC1717_KEPT");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->out.find("GIT_EXTERNAL_DIFF="), std::string::npos);
  EXPECT_EQ(out->out.find("GIT_DIFF_OPTS="), std::string::npos);
  EXPECT_EQ(out->out.find("\nOSC1717="), std::string::npos);
  // An unrelated variable must survive, which shows that the command edits the inherited
  // environment and does not replace it.
  EXPECT_NE(out->out.find("OSC1717_KEPT=yes"), std::string::npos);
}

// A final line feed ends a line without opening another, so "a" and "a\n" count the same.
TEST(Osc1717, LineCount) {
  EXPECT_EQ(line_count(""), 0u);
  EXPECT_EQ(line_count("a"), 1u);
  EXPECT_EQ(line_count("a\n"), 1u);
  EXPECT_EQ(line_count("a\n\nb"), 3u);
}

}  // namespace
}  // namespace tui::osc1717
