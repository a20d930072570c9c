#include "tui/headless/pair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/thread.h"
#include "tui/job/diff_computation.h"
#include "testing/temp_dir.h"

namespace tui::headless {
namespace {

namespace fs = std::filesystem;

class PairFiles : public ::testing::Test {
 protected:
  void TearDown() override { job::set_diff_probe({}); }
  std::string file(const std::string& name, std::string_view bytes) { return tmp_.write(name, bytes); }
  test_support::TempDir tmp_;
  const fs::path& dir_ = tmp_.path();
};

TEST_F(PairFiles, ReadsTextOrBinaryAndWhetherTheBytesDiffer) {
  struct Case {
    std::string_view before, after;
    bool text;
    bool differ;
    std::string_view before_text, after_text;
  } cases[] = {
      {"same\n", "same\n", true, false, "same\n", "same\n"},
      {"line", "line\n", true, true, "line", "line\n"},
      {"", "", true, false, "", ""},
      // UTF-16 with its mark decodes beside UTF-8: a text pair, though the bytes differ.
      {std::string_view("\xff\xfeh\0i\0", 6), "\xef\xbb\xbfhi", true, true, "\xef\xbb\xbfhi",
       "\xef\xbb\xbfhi"},
      // A mark alone is a text of one character.
      {"\xef\xbb\xbf", "", true, true, "\xef\xbb\xbf", ""},
      // One side not UTF-8 without a mark makes the whole pair binary.
      {"plain text\n", "bad \xff byte", false, true, "plain text\n", "bad \xff byte"},
      {std::string_view("\x89PNG\0\0", 6), std::string_view("\x89PNG\0\0", 6), false, false,
       std::string_view("\x89PNG\0\0", 6), std::string_view("\x89PNG\0\0", 6)},
  };
  for (const Case& c : cases) {
    auto pair = Pair::read(file("before", c.before), file("after", c.after));
    ASSERT_TRUE(pair) << pair.error().message();
    EXPECT_EQ(pair->differ, c.differ) << c.before;
    EXPECT_EQ(pair->before_path, (dir_ / "before").string());
    EXPECT_EQ(pair->after_path, (dir_ / "after").string());
    if (c.text) {
      const auto* text = std::get_if<TextContents>(&pair->contents);
      ASSERT_NE(text, nullptr) << c.before;
      EXPECT_EQ(text->before, c.before_text);
      EXPECT_EQ(text->after, c.after_text);
    } else {
      const auto* binary = std::get_if<BinaryContents>(&pair->contents);
      ASSERT_NE(binary, nullptr) << c.before;
      EXPECT_EQ(binary->before, c.before_text);
      EXPECT_EQ(binary->after, c.after_text);
    }
  }
}

TEST_F(PairFiles, ReadErrorsNameTheFileThatFailed) {
  const std::string present = file("present", "x\n");
  const std::string missing = (dir_ / "missing").string();
  struct Case {
    std::string before, after, message;
  } cases[] = {
      {missing, present, "Failed to read file " + missing + ": No such file or directory"},
      {present, missing, "Failed to read file " + missing + ": No such file or directory"},
      {missing, (dir_ / "other").string(),
       "Failed to read file " + missing + ": No such file or directory"},
      {present, dir_.string(), "Failed to read file " + dir_.string() + ": Is a directory"},
  };
  for (const Case& c : cases) {
    auto pair = Pair::read(c.before, c.after);
    ASSERT_FALSE(pair) << c.before << " " << c.after;
    EXPECT_EQ(pair.error().message(), c.message);
  }
}

TEST_F(PairFiles, UnreadableFileIsAReadError) {
  // A path through a regular file cannot be opened, whoever asks.
  const std::string unreadable = file("plain", "x\n") + "/inner";
  auto pair = Pair::read(file("open", "x\n"), unreadable);
  ASSERT_FALSE(pair);
  EXPECT_EQ(pair.error().message(), "Failed to read file " + unreadable + ": Not a directory");
}

TEST_F(PairFiles, BinaryPairIsNotDiffedAsText) {
  auto pair = Pair::read(file("a\x1b", "\xff\xfe\x01"), file("b", "text"));
  ASSERT_TRUE(pair);
  auto diff = std::move(*pair).diff_and_node_lines({}, false);
  ASSERT_FALSE(diff);
  EXPECT_EQ(diff.error().message(), (dir_ / "a\\x1b").string() + " and " + (dir_ / "b").string() +
                                        " are not both text");
}

TEST_F(PairFiles, TextPairIsDiffedOnTheDiffThread) {
  std::string thread_name;
  job::set_diff_probe([&] { thread_name = common::current_thread_name(); });
  auto pair = Pair::read(file("a.txt", "keep\nold\n"), file("b.txt", "keep\nnew\r\x1b\n"));
  ASSERT_TRUE(pair);
  auto diff = std::move(*pair).diff_and_node_lines({}, true);
  ASSERT_TRUE(diff) << diff.error().message();
  EXPECT_EQ(thread_name, "veltrane-diff");
  EXPECT_EQ(diff->data.before_path, (dir_ / "a.txt").string());
  EXPECT_EQ(diff->data.after_contents, "keep\nnew  \n");
  EXPECT_TRUE(diff->data.plain_text_fallback);
  EXPECT_FALSE(diff->data.comment_only);
  EXPECT_FALSE(diff->large_residual);
  EXPECT_FALSE(diff->node_lines);  // no trees, no node lines
  EXPECT_FALSE(diff->data.before_ranges.empty());
}

TEST_F(PairFiles, FailureOnTheDiffThreadIsRaisedInTheCaller) {
  job::set_diff_probe([] { common::panic("forced failure"); });
  auto pair = Pair::read(file("a.txt", "a\n"), file("b.txt", "b\n"));
  ASSERT_TRUE(pair);
  try {
    (void)std::move(*pair).diff_and_node_lines({}, false);
    ADD_FAILURE() << "no failure";
  } catch (const common::Panic& panic) {
    EXPECT_EQ(panic.message(), "forced failure");
  }
}

}  // namespace
}  // namespace tui::headless
