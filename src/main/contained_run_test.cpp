/*
 * Pins down both halves of a contained run with made-up bodies and outcomes, so no file is read or
 * diffed. The first tests pass throwing lambdas to contained() and look at which alternative of
 * Outcome comes back. The FinishContained tests feed such outcomes to finish_contained() and
 * compare the two output texts and the status. args_for() picks between the two-path form and
 * git's form, which is what decides most of the expected statuses.
 */
#include "main/contained_run.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/panic.h"

namespace veltrane {
namespace {

// The int case covers a thrown value that has no what() to take a message from, so a fixed text
// stands in. The last check shows that a body which returns normally passes its result through
// unchanged.
TEST(Contained, CatchesInternalFailures) {
  struct Case {
    std::function<common::Result<bool>()> body;
    std::string message;
  } cases[] = {
      {[]() -> common::Result<bool> { common::panic("index out of range"); }, "index out of range"},
      {[]() -> common::Result<bool> { throw std::runtime_error("boom"); }, "boom"},
      {[]() -> common::Result<bool> { throw 42; }, "unknown panic"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = contained(c.body);
    ASSERT_TRUE(std::holds_alternative<Caught>(outcome));
    EXPECT_EQ(std::get<Caught>(outcome).message, c.message);
  }
  const Outcome fine = contained([] { return common::Result<bool>(true); });
  EXPECT_EQ(std::get<common::Result<bool>>(fine), true);
}

// std::bad_alloc is a std::exception too, so it has to be told apart from the general case. It
// arrives as a failed Result, not as Caught, and so takes the path of ordinary errors.
TEST(Contained, RunningOutOfMemoryIsAnErrorNotAnInternalFailure) {
  const Outcome outcome = contained([]() -> common::Result<bool> { throw std::bad_alloc(); });
  const auto* result = std::get_if<common::Result<bool>>(&outcome);
  ASSERT_NE(result, nullptr);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().message(), "not enough memory to compare these files");
}

// A count of 2 gives the plain form; any other count gives git's seven arguments: path, old file,
// hash and mode, then new file, hash and mode.
Args args_for(std::size_t count, bool exit_code) {
  Args args;
  if (count == 2) {
    args.paths = {"old.rs", "new.rs"};
  } else {
    args.paths = {"src/a.rs", "/tmp/o", ".", ".", "/tmp/n", "abcdef0", "100644"};
  }
  args.exit_code = exit_code;
  return args;
}

TEST(FinishContained, ResultStatuses) {
  struct Case {
    std::size_t paths;
    bool exit_code, differ;
    int status;
  } cases[] = {
      {2, false, true, 0}, {2, true, true, 1}, {2, true, false, 0},
      {7, true, true, 0},  // --exit-code is ignored in git's form
  };
  for (const auto& c : cases) {
    const Finish f = finish_contained(args_for(c.paths, c.exit_code), Road::Headless, std::nullopt,
                                      common::Result<bool>(c.differ));
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.to_stderr, "");
    EXPECT_EQ(f.to_stdout, "");
  }
}

// The raw escape byte in the message must come out as the four visible characters \x1b, so a
// failure text cannot drive the terminal.
TEST(FinishContained, CaughtFailure) {
  const Finish plain = finish_contained(args_for(2, false), Road::Headless, std::nullopt,
                                        Caught{"bad \x1b state"});
  EXPECT_EQ(plain.to_stderr,
            "veltrane: could not diff old.rs and new.rs: internal error: bad \\x1b state\n");
  EXPECT_EQ(plain.to_stdout, "");
  EXPECT_EQ(plain.status, 2);

  // With a tag path the stdout notice is preceded by a file record for it. The reason goes to
  // stderr only.
  const Finish git = finish_contained(args_for(7, true), Road::Headless, "src/a.rs", Caught{"x"});
  EXPECT_EQ(git.to_stderr, "veltrane: could not diff src/a.rs: internal error: x\n");
  EXPECT_EQ(git.to_stdout, "\x1b]1717;1;f;;;src/a.rs\x1b\\veltrane: could not diff src/a.rs\n");
  EXPECT_EQ(git.status, 0);

  // The JSON road keeps stdout empty even in git's form, since a notice there would not be JSON.
  const Finish json = finish_contained(args_for(7, false), Road::Json, std::nullopt, Caught{"x"});
  EXPECT_EQ(json.to_stdout, "");
  EXPECT_EQ(json.status, 0);
}

TEST(FinishContained, Errors) {
  common::Error read = common::Error::os("Failed to read file /tmp/o", ENOENT);
  const Finish plain =
      finish_contained(args_for(2, false), Road::Headless, std::nullopt, common::fail(read));
  ASSERT_FALSE(plain.status);  // main reports it
  EXPECT_EQ(plain.status.error().message(), read.message());
  EXPECT_EQ(plain.to_stderr, "");

  // The same error that stays in status for a plain run is printed here and turned into 0, so git
  // carries on.
  const Finish git =
      finish_contained(args_for(7, false), Road::Headless, std::nullopt, common::fail(read));
  EXPECT_EQ(git.status, 0);
  EXPECT_EQ(git.to_stderr, "veltrane: could not diff src/a.rs: " + read.message() + "\n");
  EXPECT_EQ(git.to_stdout, "veltrane: could not diff src/a.rs\n");

  // A closed pipe is never reported, not even as git's notice.
  const Finish pipe = finish_contained(args_for(7, false), Road::Headless, std::nullopt,
                                       common::fail(common::Error::os(EPIPE)));
  ASSERT_FALSE(pipe.status);
  EXPECT_EQ(pipe.status.error().os_errno(), EPIPE);
  EXPECT_EQ(pipe.to_stderr, "");
  EXPECT_EQ(pipe.to_stdout, "");
}

}  // namespace
}  // namespace veltrane
