/*
 * Checks which entry of each list form is chosen and how odd bytes in a path are handled, with
 * git7 and git9 building git's lists.
 */
#include "main/pair_paths.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

Paths git7(std::string path = "src/a.rs") {
  return {path, "/tmp/old", "0000000", "100644", "/tmp/new", "abcdef0", "100644"};
}
Paths git9() {
  Paths p = git7();
  p.insert(p.end(), {"src/b.rs", "R090"});
  return p;
}

TEST(PairPaths, BeforeAndAfter) {
  const Paths two = {"x", "y"};
  EXPECT_EQ(pair_paths(two).before, "x");
  EXPECT_EQ(pair_paths(two).after, "y");
  const Paths seven = git7();
  EXPECT_EQ(pair_paths(seven).before, "/tmp/old");
  EXPECT_EQ(pair_paths(seven).after, "/tmp/new");
}

TEST(PairPaths, TagPathByForm) {
  EXPECT_EQ(tag_path({"x", "y"}, true), "y");
  EXPECT_EQ(tag_path(git7(), true), "src/a.rs");
  EXPECT_EQ(tag_path(git9(), true), "src/b.rs");
  EXPECT_EQ(tag_path({"x", "y"}, false), std::nullopt);
}

TEST(PairPaths, OnlyPrintableUtf8Tags) {
  // The bytes C2 85 are valid UTF-8 for the C1 control U+0085, while FF can never occur in UTF-8.
  // The literal is split because b would otherwise be read as one more hex digit.
  for (std::string bad : {"", "a\nb", "a\xC2\x85" "b", "tab\there", "\x7f", "\xFF"}) {
    EXPECT_EQ(tag_path({"x", bad}, true), std::nullopt) << bad;
  }
  EXPECT_EQ(tag_path({"x", "caf\xC3\xA9 \xE4\xB8\xAD"}, true), "caf\xC3\xA9 \xE4\xB8\xAD");
}

TEST(PairPaths, NameForMessages) {
  // The control byte comes out as visible text and the invalid byte as U+FFFD, whose UTF-8 is EF
  // BF BD.
  EXPECT_EQ(pair_name({"a\x1b", "b\xFF"}), "a\\x1b and b\xEF\xBF\xBD");
  EXPECT_EQ(pair_name(git7("dir/\xE2\x80\xAEx")), "dir/\\u{202e}x");
}

}  // namespace
}  // namespace veltrane
