/*
 * Checks the rewriting of git's argument tail on plain word lists, with `tail7` giving a
 * well-formed tail and `with` putting words in front of it. The tests compare the list after the
 * call with the expected one, or just its length, since the only possible change is one inserted
 * `--`.
 */
#include "main/git_tail.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

using Words = std::vector<std::string>;

const std::string kZeros = "0000000";
const std::string kHex40 = "0123456789abcdef0123456789abcdef01234567";

// git's 7-argument tail: path old-file old-hex old-mode new-file new-hex new-mode.
Words tail7(std::string old_hex = kZeros, std::string old_mode = "100644",
            std::string new_hex = kHex40, std::string new_mode = "100755") {
  return {"-p.rs", "/tmp/-old", old_hex, old_mode, "-new", new_hex, new_mode};
}

Words with(Words head, const Words& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Ten words in all: the nine-word try starts at index 1 and finds `-p.rs` where a hex field should
// be, then the seven-word try starts at index 3 and puts the fence there.
TEST(GitTail, FencesASevenArgumentTail) {
  Words args = with({"veltrane", "--layout", "auto"}, tail7());
  rewrite_git_tail(args, true);
  EXPECT_EQ(args, with({"veltrane", "--layout", "auto", "--"}, tail7()));
}

TEST(GitTail, LeavesArgumentsAloneWhenGitIsNotDriving) {
  Words args = with({"veltrane"}, tail7());
  rewrite_git_tail(args, false);
  EXPECT_EQ(args, with({"veltrane"}, tail7()));
}

TEST(GitTail, AnExistingFenceIsKept) {
  Words args = with({"veltrane", "--", "--layout"}, tail7());
  const Words before = args;
  rewrite_git_tail(args, true);
  EXPECT_EQ(args, before);
  // A "--" inside the tail is a path, not a fence.
  Words tail = tail7();
  tail[0] = "--";
  args = with({"veltrane"}, tail);
  // The search for a fence covers index 1 up to `start`, here an empty range.
  rewrite_git_tail(args, true);
  EXPECT_EQ(args, with({"veltrane", "--"}, tail));
}

TEST(GitTail, NineArgumentTailIsTriedFirst) {
  Words args = with({"veltrane"}, with(tail7(), {"-renamed", "R100"}));
  rewrite_git_tail(args, true);
  EXPECT_EQ(args, with({"veltrane", "--"}, with(tail7(), {"-renamed", "R100"})));
}

TEST(GitTail, TheProgramNameMustStandBeforeTheTail) {
  Words exactly7 = tail7();  // the program name would be the tail's first entry
  // Seven words fail the size test, which asks for more than the tail.
  rewrite_git_tail(exactly7, true);
  EXPECT_EQ(exactly7, tail7());
  Words eight = with({"veltrane"}, tail7());
  rewrite_git_tail(eight, true);
  EXPECT_EQ(eight.size(), 9u);
}

TEST(GitTail, FieldShapes) {
  // The 0xFF row has eight bytes, a valid length, and fails on its first byte alone. Its literal
  // is split because a `\x` escape takes in every hex digit that follows.
  struct Case {
    std::string old_hex, old_mode, new_hex, new_mode;
    bool fenced;
  } cases[] = {
      {".", ".", ".", ".", true},
      {"ABCDEF0", "100644", kHex40, "100644", true},           // upper case hex
      {std::string(64, 'f'), "100644", kHex40, "100644", true},  // longest hex
      {"abcdef", "100644", kHex40, "100644", false},           // 6 hex digits
      {std::string(65, 'f'), "100644", kHex40, "100644", false},
      {"abcdefg", "100644", kHex40, "100644", false},  // a letter beyond f
      {kZeros, "10064", kHex40, "100644", false},      // 5 mode digits
      {kZeros, "100648", kHex40, "100644", false},     // an 8 in the mode
      {kZeros, "100644", kHex40, "100649", false},
      {kZeros, "100644", "\xFF" "bcdef01", "100644", false},
  };
  for (const auto& c : cases) {
    // Eight words go in, so nine come out exactly when a fence was added.
    Words args = with({"veltrane"}, tail7(c.old_hex, c.old_mode, c.new_hex, c.new_mode));
    rewrite_git_tail(args, true);
    EXPECT_EQ(args.size() == 9, c.fenced) << c.old_hex << " " << c.old_mode << " " << c.new_mode;
  }
}

}  // namespace
}  // namespace veltrane
