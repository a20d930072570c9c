/*
 * Decides from the argument list and the caller's glibc settings whether this process's heap
 * should use huge pages, and applies them only when both allow it.
 */
#include "main/large_inputs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "common/huge_pages.h"

namespace veltrane {

namespace {

std::uintmax_t regular_file_bytes(const std::vector<std::string>& args) {
  std::uintmax_t total = 0;
  // Index 0 is the program's own name, whose size must not count.
  for (std::size_t i = 1; i < args.size(); ++i) {
    struct stat st;
    // Words that name no regular file, such as options, add nothing, so the arguments need no
    // parsing first.
    if (::stat(args[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      total += static_cast<std::uintmax_t>(st.st_size);
    }
  }
  return total;
}

}  // namespace

bool wants_huge_pages(const std::vector<std::string>& args, const char* tunables) {
  const std::string_view given = tunables ? tunables : "";
  for (std::string_view chosen : {"glibc.malloc.hugetlb", "glibc.malloc.top_pad"}) {
    if (given.find(chosen) != std::string_view::npos) return false;
  }
  return regular_file_bytes(args) >= kHugePageMinBytes;
}

bool use_huge_pages_for(const std::vector<std::string>& args) {
  return wants_huge_pages(args, std::getenv("GLIBC_TUNABLES")) && common::use_huge_page_heaps();
}

}  // namespace veltrane
