/*
 * Checks the wording of the binary notice and the status and output of run_binary. Two argument
 * sets, a plain pair and a git call, feed both parts. run_binary writes to the process's standard
 * output, so captured points descriptor 1 at a temporary file for the length of one call.
 */
#include "main/run_binary.h"

#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace veltrane {
namespace {

// The escape byte in the second path shows whether paths are made printable.
Args pair_args(bool exit_code = false) {
  Args args;
  args.paths = {"a.bin", "b\x1b.bin"};
  args.exit_code = exit_code;
  return args;
}

// The seven arguments git hands to an external diff; exit_code is set so that the status test can
// show it has no effect in this form.
Args git_args() {
  Args args;
  args.paths = {"img/\xFF.png", "/tmp/o", "0000000", "100644", "/tmp/n", "1234567", "100644"};
  args.exit_code = true;
  return args;
}

TEST(BinaryNotice, Texts) {
  EXPECT_EQ(binary_notice(pair_args(), "a.bin", "b\x1b.bin", true),
            "Binary files a.bin and b\\x1b.bin differ\n");
  EXPECT_EQ(binary_notice(pair_args(), "a.bin", "b\x1b.bin", false),
            "Binary files a.bin and b\\x1b.bin are identical\n");
  // The invalid byte FF comes out as U+FFFD, the bytes EF BF BD, whereas an escape byte is spelled
  // out as \x1b.
  EXPECT_EQ(binary_notice(git_args(), "/tmp/o", "/tmp/n", true),
            "Binary file img/\xEF\xBF\xBD.png differs\n");
  EXPECT_EQ(binary_notice(git_args(), "/tmp/o", "/tmp/n", false),
            "Binary file img/\xEF\xBF\xBD.png is unchanged\n");
}

// Runs run_binary with standard output captured.
std::pair<common::Result<int>, std::string> captured(const Args& args, std::string_view before,
                                                     std::string_view after,
                                                     std::optional<std::string> tag = std::nullopt) {
  // Text already buffered must leave before the switch, or it would land in the temporary file.
  std::fflush(stdout);
  FILE* file = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(file), 1);
  auto result = run_binary(args, args.paths[0], args.paths[1], before, after, tag, before != after, true);
  // Flushed while descriptor 1 is still the file; after the switch back, the output would miss the
  // capture.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::rewind(file);
  std::string out;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out.append(buffer, n);
  std::fclose(file);
  return {std::move(result), out};
}

// The views carry explicit lengths because the data starts with a zero byte; the second case
// differs only by a trailing zero byte.
TEST(RunBinary, ExitStatusFollowsTheBytes) {
  struct Case {
    Args args;
    std::string_view before, after;
    int status;
  } cases[] = {
      {pair_args(true), std::string_view("\0\1", 2), std::string_view("\0\2", 2), 1},
      {pair_args(true), std::string_view("\0\1", 2), std::string_view("\0\1\0", 3), 1},
      {pair_args(true), std::string_view("\0\1", 2), std::string_view("\0\1", 2), 0},
      {pair_args(false), std::string_view("\0\1", 2), std::string_view("\0\2", 2), 0},
      {git_args(), std::string_view("\0\1", 2), std::string_view("\0\2", 2), 0},
  };
  for (const auto& c : cases) {
    auto [result, out] = captured(c.args, c.before, c.after);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, c.status);
  }
}

TEST(RunBinary, TaggedOutput) {
  auto [result, out] = captured(pair_args(), "x", "y", "b.bin");
  ASSERT_TRUE(result);
  EXPECT_EQ(out, "\x1b]1717;1;f;;;b.bin\x1b\\Binary files a.bin and b\\x1b.bin differ\n");
}

}  // namespace
}  // namespace veltrane
