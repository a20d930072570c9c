#include "common/huge_pages.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/thread.h"

namespace common {
namespace {

// The flags of the mapping that holds `address`, from /proc/self/smaps.
std::string mapping_flags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long from = 0, to = 0;
    // A mapping's first line starts with its range; its fields follow.
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.starts_with("VmFlags:")) return line;
  }
  return "";
}

// Blocks of a thread started afterwards, and of the first heap, lie in
// mappings advised for huge pages. Run in a child: the settings are the
// process's for good.
TEST(HugePages, TheFirstHeapAndEachThreadsHeapAreAdvised) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = use_huge_page_heaps() ? 0 : 1;
    // A block's start may lie in the old top of the heap, before the advice.
    char* first = static_cast<char*>(std::malloc(8u << 20));
    if (mapping_flags(first + (4u << 20)).find(" hg") == std::string::npos) failed |= 2;
    auto thread = spawn({"advised"}, [] {
      char* block = static_cast<char*>(std::malloc(8u << 20));
      const bool advised = mapping_flags(block + (4u << 20)).find(" hg") != std::string::npos;
      std::free(block);
      return advised;
    });
    if (!thread || !thread->join()) failed |= 4;
    std::free(first);
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not used, 2: first heap, 4: a thread's heap";
#else
  EXPECT_FALSE(use_huge_page_heaps());
#endif
}

}  // namespace
}  // namespace common
