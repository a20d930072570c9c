/*
 * Runs Pair::read and diff_and_node_lines on files written to a temporary directory. The reading
 * tests cover the choice between text and binary, the comparison of raw bytes, error messages and,
 * with limits of a few bytes, the points where a pair is released or refused. The diff tests use a
 * probe to look at, or fail, the thread that does the work.
 */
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
  // Clears the probe a test may have set, since it lives outside the fixture and would carry over
  // into later tests.
  void TearDown() override { job::set_diff_probe({}); }
  std::string file(const std::string& name, std::string_view bytes) { return tmp_.write(name, bytes); }
  test_support::TempDir tmp_;
  // Initialised from tmp_, so it has to be declared after it.
  const fs::path& dir_ = tmp_.path();
};

TEST_F(PairFiles, ReadsTextOrBinaryAndWhetherTheBytesDiffer) {
  struct Case {
    // Views with explicit lengths keep the NUL bytes of the UTF-16 and PNG cases, where a plain
    // literal would be cut at the first one.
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
  // Each case reuses the same two file names, so the expected paths stay the same throughout.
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
      EXPECT_TRUE(binary->whole);
      EXPECT_EQ(binary->before, c.before_text);
      EXPECT_EQ(binary->after, c.after_text);
    }
  }
}

TEST_F(PairFiles, ReadErrorsNameTheFileThatFailed) {
  const std::string present = file("present", "x\n");
  const std::string missing = (dir_ / "missing").string();
  // With both files missing, the first is named because it is opened first. The directory opens
  // without error and fails when it is read.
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

// Small limits stand for the real ones: a chunk of 8 bytes, a head of 16,
// 64 bytes held, 32 held whatever they hold.
ReadLimits small_limits() {
  ReadLimits limits;
  // Counts both sides together, so two files of 40 bytes are already over it.
  limits.held = 64;
  limits.whole = 32;
  limits.stream = 100;
  limits.head = 16;
  limits.chunk = 8;
  return limits;
}

TEST_F(PairFiles, ReadingInChunksDecidesTextAndDifferenceAsWhole) {
  // Forty bytes fill five chunks exactly, so the end shows up as a sixth, empty read.
  const std::string text(40, 't');
  // A character cut by every chunk boundary in turn, a bad byte late.
  std::string cut_chars;
  for (int i = 0; i < 10; ++i) cut_chars += "a\xe2\x82\xac\xf0\x9f\x98\x80";
  // The bad byte at offset 30 falls in the fourth chunk. The cut character leaves E2 82 waiting
  // after the last read, which finish() alone can reject. The changed last byte leaves the sizes
  // equal, so the difference has to come from comparing the fifth chunk.
  struct Case {
    std::string name;
    std::string before, after;
    bool text, differ;
  } cases[] = {
      {"characters across chunks", cut_chars, cut_chars, true, false},
      {"a bad byte past the first chunks", text, text.substr(0, 30) + "\xff" + text.substr(31), false, true},
      {"a character cut at the very end", text, text + "\xe2\x82", false, true},
      {"a change in the last byte", text, text.substr(0, 39) + "u", true, true},
      {"one side longer", text, text + "t", true, true},
  };
  ReadLimits limits = small_limits();
  // The pairs here come to about 80 bytes or more, and under the limit of 64 the text ones would
  // be refused.
  limits.held = 1000;
  for (const Case& c : cases) {
    auto pair = Pair::read(file("before", c.before), file("after", c.after), limits);
    ASSERT_TRUE(pair) << c.name << ": " << pair.error().message();
    EXPECT_EQ(pair->differ, c.differ) << c.name;
    EXPECT_EQ(std::holds_alternative<TextContents>(pair->contents), c.text) << c.name;
  }
}

TEST_F(PairFiles, LargeBinaryPairIsComparedWithoutBeingHeld) {
  std::string bytes(200, '\0');
  // Gives bytes from 0x80 to 0xBF, which are continuation bytes without a lead, so the first chunk
  // already rules out UTF-8.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x80 + i % 64);
  std::string changed = bytes;
  // Sizes stay equal and the change sits in the last full chunk, so it is found only if comparing
  // goes on after the bytes are released.
  changed[199] = 'x';
  for (const auto& [after, differ] : {std::pair{bytes, false}, std::pair{changed, true}}) {
    auto pair = Pair::read(file("before", bytes), file("after", after), small_limits());
    ASSERT_TRUE(pair) << pair.error().message();
    EXPECT_EQ(pair->differ, differ);
    const auto* binary = std::get_if<BinaryContents>(&pair->contents);
    ASSERT_NE(binary, nullptr);
    EXPECT_FALSE(binary->whole);
    EXPECT_EQ(binary->before, "");
    EXPECT_EQ(binary->after, "");
  }
  // A small pair is held whatever it holds: only all of a file names some
  // formats.
  auto small = Pair::read(file("before", bytes.substr(0, 16)), file("after", bytes.substr(0, 15)), small_limits());
  ASSERT_TRUE(small);
  const auto* held = std::get_if<BinaryContents>(&small->contents);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->whole);
  EXPECT_EQ(held->before, bytes.substr(0, 16));
  // A known format under the limit is held whole for its reader; over it,
  // it is only bytes.
  const std::string gzip = "\x1f\x8b\x08" + bytes;
  // Sizes 30 and 31 make 61: over the 32 held regardless but within 64, so the recognised format
  // is what keeps them. Sizes 60 and 61 make 121, and that pair is not held from the start.
  for (const auto& [size, whole] : {std::pair{std::size_t{30}, true}, std::pair{std::size_t{60}, false}}) {
    auto pair = Pair::read(file("before", gzip.substr(0, size)), file("after", gzip.substr(0, size) + "x"),
                           small_limits());
    ASSERT_TRUE(pair) << pair.error().message();
    EXPECT_TRUE(pair->differ);
    const auto* binary = std::get_if<BinaryContents>(&pair->contents);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->whole, whole) << size;
    EXPECT_EQ(binary->before, whole ? gzip.substr(0, size) : "");
  }
}

TEST_F(PairFiles, TextPairOverTheHeldLimitIsRefusedClearly) {
  const std::string before = file("before", std::string(40, 'a'));
  const std::string after = file("after", std::string(40, 'b'));
  // The pair is over the limit before reading begins, yet it is read to the end, so the message
  // can give the full 80 bytes.
  auto pair = Pair::read(before, after, small_limits());
  ASSERT_FALSE(pair);
  EXPECT_EQ(pair.error().message(), before + " and " + after +
                                        " are too large to compare: 80 bytes of text together, more than the 64 "
                                        "that can be held");
}

TEST_F(PairFiles, EndlessInputStopsAtTheStreamLimit) {
  // The device is not a regular file, so its bytes are counted as they come: twelve chunks make
  // 96, and the thirteenth brings 104 and stops the read.
  auto pair = Pair::read("/dev/zero", file("after", "x\n"), small_limits());
  ASSERT_FALSE(pair);
  EXPECT_EQ(pair.error().message(), "Failed to read file /dev/zero: not a regular file, and longer than 100 bytes");
  // A pipe of a short text is read whole.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Two bytes fit in the pipe without a reader. The writing end is closed before the read, which
  // would otherwise wait for more input instead of seeing the end.
  ASSERT_EQ(::write(fds[1], "x\n", 2), 2);
  ::close(fds[1]);
  auto piped = Pair::read("/dev/fd/" + std::to_string(fds[0]), file("after", "x\n"), small_limits());
  ::close(fds[0]);
  ASSERT_TRUE(piped) << piped.error().message();
  // A pipe has no size to compare, so equality here comes from the bytes alone.
  EXPECT_FALSE(piped->differ);
  EXPECT_TRUE(std::holds_alternative<TextContents>(piped->contents));
}

TEST_F(PairFiles, BinaryPairIsNotDiffedAsText) {
  // FF FE marks UTF-16, but a single byte follows where a unit needs two. The escape character in
  // the file name must reach the message in escaped form.
  auto pair = Pair::read(file("a\x1b", "\xff\xfe\x01"), file("b", "text"));
  ASSERT_TRUE(pair);
  auto diff = std::move(*pair).diff_and_node_lines({}, false);
  ASSERT_FALSE(diff);
  EXPECT_EQ(diff.error().message(), (dir_ / "a\\x1b").string() + " and " + (dir_ / "b").string() +
                                        " are not both text");
}

TEST_F(PairFiles, TextPairIsDiffedOnTheDiffThread) {
  std::string thread_name;
  // The probe writes a local variable from another thread; this works because the call below waits
  // for that thread before the name is read.
  job::set_diff_probe([&] { thread_name = common::current_thread_name(); });
  auto pair = Pair::read(file("a.txt", "keep\nold\n"), file("b.txt", "keep\nnew\r\x1b\n"));
  ASSERT_TRUE(pair);
  auto diff = std::move(*pair).diff_and_node_lines({}, true);
  ASSERT_TRUE(diff) << diff.error().message();
  EXPECT_EQ(thread_name, "veltrane-diff");
  EXPECT_EQ(diff->data.before_path, (dir_ / "a.txt").string());
  // The lone carriage return and the escape character each show as one space.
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
    // Reached when nothing was thrown, which has to fail the test.
    ADD_FAILURE() << "no failure";
  } catch (const common::Panic& panic) {
    EXPECT_EQ(panic.message(), "forced failure");
  }
}

}  // namespace
}  // namespace tui::headless
