/*
 * Checks the second start at three levels: the joining of settings as a plain string function, the
 * putting back of the environment, and whole program runs on small and large inputs. The middle
 * test plays the second start inside the test process by setting the saved variable by hand, so
 * nothing is executed anew. The last one counts real starts through the loader's debug output.
 * Both tests that touch the restart are built only for glibc without the address sanitizer, the
 * condition under which the restart itself is compiled in.
 */
#include "main/heap_restart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "main/program_test_util.h"
#include "testing/test_repo.h"
#include "testing/temp_dir.h"

namespace {

using veltrane::program_test::Env;

// Has to match the program's own settings string character for character, since the first test
// compares whole strings.
constexpr const char* kSettings = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

TEST(HeapRestart, SettingsJoinTheCallersUnlessTheCallerChoseTheHeap) {
  struct Case {
    const char* caller;
    std::optional<std::string> want;
  };
  // A null and an empty caller value give the same result, with no leading colon. Naming either
  // heap setting anywhere in the value, even second, turns the whole offer down.
  const std::vector<Case> cases = {
      {nullptr, kSettings},
      {"", kSettings},
      {"glibc.malloc.arena_max=2", std::string("glibc.malloc.arena_max=2:") + kSettings},
      {"glibc.malloc.hugetlb=0", std::nullopt},
      {"glibc.malloc.arena_max=2:glibc.malloc.top_pad=4096", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(veltrane::restart_tunables(c.caller), c.want) << (c.caller ? c.caller : "(unset)");
  }
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

// The second start finds the caller's value saved and puts it back, so the
// programs it runs inherit what the caller gave.
TEST(HeapRestart, TheSecondStartPutsTheCallersEnvironmentBack) {
  struct Case {
    const char* saved;
    std::optional<std::string> want;
  };
  // The first character of the saved value decides: "-" removes the variable, "=" is cut off and
  // the rest is set again.
  const std::vector<Case> cases = {{"-", std::nullopt}, {"=glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2"}};
  for (const Case& c : cases) {
    ::setenv("GLIBC_TUNABLES", kSettings, 1);
    ::setenv("VELTRANE_CALLER_TUNABLES", c.saved, 1);
    char* argv[] = {const_cast<char*>("veltrane"), nullptr};
    // The arguments name no input file, so true can only come from the saved variable; the
    // function returns before it would use argv.
    EXPECT_TRUE(veltrane::restart_for_large_inputs(argv, {"veltrane"}));
    const char* now = std::getenv("GLIBC_TUNABLES");
    EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.want) << c.saved;
    // Were the saved variable left behind, a veltrane started by this one would take itself for a
    // second start.
    EXPECT_EQ(std::getenv("VELTRANE_CALLER_TUNABLES"), nullptr);
  }
  ::unsetenv("GLIBC_TUNABLES");
}

// How many times the loader started the program: it notes the C library
// once a start.
int starts(const std::string& record) {
  constexpr const char* kLibc = "file=libc.so.6 [0];  needed by";
  int n = 0;
  for (std::size_t at = record.find(kLibc); at != std::string::npos;
       at = record.find(kLibc, at + 1)) {
    ++n;
  }
  return n;
}

TEST(HeapRestart, OnlyLargeInputsStartAgainAndTheDiffIsTheSame) {
  test_support::TempDir dir;
  const auto file = [&](const std::string& name, const std::string& bytes) {
    review::testing::write_file(dir.path() / name, bytes);
    return (dir.path() / name).string();
  };
  std::string large_before, large_after;
  // The first file alone reaches the 32768 byte threshold, so the pair is over it whatever the
  // second file holds.
  for (int i = 0; large_before.size() < veltrane::kHeapRestartMinBytes; ++i) {
    large_before += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n";
    // Functions whose number is a multiple of 97 change: f97 returns -97 instead of 97, while f0
    // stays as it is because -0 prints as 0.
    large_after += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i % 97 ? i : -i) + "; }\n";
  }
  const std::vector<std::string> small = {file("a.c", "int a = 1;\n"), file("b.c", "int a = 2;\n")};
  const std::vector<std::string> large = {file("c.c", large_before), file("d.c", large_after)};
  const auto run = [](const std::vector<std::string>& paths, Env env) {
    std::vector<std::string> args = {"--mode", "json"};
    args.insert(args.end(), paths.begin(), paths.end());
    // The loader writes its notes to stderr, which leaves stdout comparable between runs.
    env.push_back({"LD_DEBUG", "files"});
    env.push_back({"NO_COLOR", "1"});
    return veltrane::program_test::veltrane(args, env);
  };
  const Env unset = {{"GLIBC_TUNABLES", std::nullopt}, {"VELTRANE_CALLER_TUNABLES", std::nullopt}};
  Env chosen = {{"GLIBC_TUNABLES", "glibc.malloc.hugetlb=0"}, {"VELTRANE_CALLER_TUNABLES", std::nullopt}};

  const auto small_run = run(small, unset);
  const auto large_run = run(large, unset);
  const auto large_as_chosen = run(large, chosen);
  EXPECT_EQ(small_run.status, 0) << small_run.err;
  EXPECT_EQ(large_run.status, 0) << large_run.err;
  EXPECT_EQ(starts(small_run.err), 1);
  EXPECT_EQ(starts(large_run.err), 2);
  EXPECT_EQ(starts(large_as_chosen.err), 1);
  EXPECT_NE(large_run.out.find("\"operation\""), std::string::npos) << large_run.out.substr(0, 200);
  // The run with the caller's own setting starts once and serves as the reference for the run that
  // started twice.
  EXPECT_EQ(large_run.out, large_as_chosen.out);
}

#endif

}  // namespace
