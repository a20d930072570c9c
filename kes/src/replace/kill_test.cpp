// kes killed at random moments while it rewrites many files: each file is
// always either its old or its new contents.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "common/process.h"
#include "testing/temp_dir.h"

namespace replace {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string old_contents(int i) { return "foo " + std::to_string(i) + "\n" + std::string(4000, 'x') + "\nfoo\n"; }
std::string new_contents(int i) { return "bar " + std::to_string(i) + "\n" + std::string(4000, 'x') + "\nbar\n"; }

std::string name(int i) { return "f" + std::to_string(i) + ".txt"; }

// Starts kes on the saved search in `dir`; gives its pid.
pid_t start_kes(const fs::path& dir, const std::string& json) {
  const std::string kes = std::string(std::getenv("VELTRANE_BIN")) + "/kes";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("KES_JSON_FILE", json.c_str(), 1);
    ::unsetenv("KES_LOG");
    execl(kes.c_str(), "kes", "-y", "-r", "bar", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

TEST(Kill, EveryFileIsOldOrNewNeverPartial) {
  ASSERT_NE(std::getenv("VELTRANE_BIN"), nullptr);
  // On tmpfs where there is one: syncing thousands of files on a disk would
  // make each run slow, and a kill tests the rename, not the disk.
  std::unique_ptr<test_support::TempDir> temp;
  {
    const char* old_tmp = std::getenv("TMPDIR");
    const std::string saved = old_tmp ? old_tmp : "";
    if (fs::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    temp = std::make_unique<test_support::TempDir>();
    if (old_tmp) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  }
  const fs::path tree = temp->path() / "tree";
  for (int i = 0; i < kFiles; ++i) temp->write("tree/" + name(i), old_contents(i));
  auto rg = common::run_process({.argv = {"rg", "--json", "--no-config", "foo", "."}, .cwd = tree.string()});
  ASSERT_TRUE(rg.has_value() && rg->status.success());
  const std::string json = temp->write("rg.json", rg->out);

  // One whole run, to know how long one takes.
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(start_kes(tree, json), &status, 0);
  const auto whole = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < kFiles; ++i) ASSERT_EQ(slurp(tree / name(i)), new_contents(i)) << i;

  std::mt19937 random(36);
  std::uniform_int_distribution<long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  int interrupted = 0;
  int halfway = 0;  // rounds killed with some files written and some not
  std::size_t most_left = 0;
  // A kill leaves the temporaries of one window and one batch at most; a
  // signal that can be caught leaves none.
  constexpr std::size_t kMostLeft = 1024;
  constexpr int kSignals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP};
  for (int round = 0; round < 80; ++round) {
    const int sig = kSignals[round % 4];
    for (const auto& e : fs::directory_iterator(tree)) fs::remove(e.path());
    for (int i = 0; i < kFiles; ++i) temp->write("tree/" + name(i), old_contents(i));
    const pid_t pid = start_kes(tree, json);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, sig);
    ::waitpid(pid, &status, 0);
    interrupted += WIFSIGNALED(status);
    // Ended by the signal, or done before it came.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << status;
    int changed = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string now = slurp(tree / name(i));
      ASSERT_TRUE(now == old_contents(i) || now == new_contents(i)) << "round " << round << ", file " << i;
      changed += now == new_contents(i);
    }
    // Anything else left behind is an unfinished temporary file.
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(tree)) {
      const std::string n = e.path().filename().string();
      EXPECT_TRUE(n.starts_with("f") || n.starts_with(".tmp")) << n;
      left += n.starts_with(".tmp");
    }
    if (sig == SIGKILL) {
      EXPECT_LE(left, kMostLeft) << "round " << round;
      most_left = std::max(most_left, left);
    } else {
      EXPECT_EQ(left, 0u) << "round " << round << ", signal " << sig;
    }
    halfway += changed > 0 && changed < kFiles;
  }
  // Some kills must land while files are being written for the test to mean
  // anything; how many depends on the machine's load.
  EXPECT_GT(interrupted, 0);
  EXPECT_GT(halfway, 0);
  std::cout << interrupted << " of 80 runs ended by a signal, " << halfway
            << " halfway through, at most " << most_left << " temporaries left by a kill\n";
}

}  // namespace
}  // namespace replace
