// A run that will diff large files takes its heap in huge pages
// (common/huge_pages.h); a small run is not worth the larger pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrane {

// Input bytes from which huge pages pay.
inline constexpr std::uintmax_t kHugePageMinBytes = 32 << 10;

// Whether a run on `args` takes huge pages: the regular files among them
// hold at least kHugePageMinBytes and the caller's allocator settings
// (`tunables`, GLIBC_TUNABLES) chose neither how the heap grows nor whether
// it uses huge pages.
bool wants_huge_pages(const std::vector<std::string>& args, const char* tunables);

// The same for this process's arguments and environment, then the heap's
// settings made; returns whether they were. Call first in main, before any
// thread starts.
bool use_huge_pages_for(const std::vector<std::string>& args);

}  // namespace veltrane
