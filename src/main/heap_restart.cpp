#include "main/heap_restart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

// A sanitizer's allocator takes none of the C library's settings.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define VELTRANE_HEAP_RESTART 1
#endif

namespace veltrane {

namespace {

// The heap's growth step when it is out of room; huge pages need whole
// 2 MiB steps, and a large diff takes a few of them.
constexpr std::string_view kSettings = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

#ifdef VELTRANE_HEAP_RESTART

constexpr const char* kTunables = "GLIBC_TUNABLES";
// Holds the caller's GLIBC_TUNABLES across the second start: "-" when it
// was unset, otherwise "=" and its value.
constexpr const char* kSaved = "VELTRANE_CALLER_TUNABLES";

std::uintmax_t regular_file_bytes(const std::vector<std::string>& args) {
  std::uintmax_t total = 0;
  for (std::size_t i = 1; i < args.size(); ++i) {
    struct stat st;
    if (::stat(args[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      total += static_cast<std::uintmax_t>(st.st_size);
    }
  }
  return total;
}

void restore_caller_tunables(const char* saved) {
  const std::string value = saved;
  if (!value.empty() && value[0] == '=') {
    ::setenv(kTunables, value.c_str() + 1, 1);
  } else {
    ::unsetenv(kTunables);
  }
  ::unsetenv(kSaved);
}

#endif

}  // namespace

std::optional<std::string> restart_tunables(const char* caller) {
  const std::string_view given = caller ? caller : "";
  for (std::string_view chosen : {"glibc.malloc.hugetlb", "glibc.malloc.top_pad"}) {
    if (given.find(chosen) != std::string_view::npos) return std::nullopt;
  }
  std::string out(given);
  if (!out.empty()) out += ':';
  out += kSettings;
  return out;
}

bool restart_for_large_inputs(char** argv, const std::vector<std::string>& args) {
#ifdef VELTRANE_HEAP_RESTART
  if (const char* saved = std::getenv(kSaved)) {
    restore_caller_tunables(saved);
    return true;
  }
  if (regular_file_bytes(args) < kHeapRestartMinBytes) return false;
  const char* caller = std::getenv(kTunables);
  const auto tunables = restart_tunables(caller);
  if (!tunables) return false;
  const std::string saved = caller ? std::string("=") + caller : std::string("-");
  if (::setenv(kSaved, saved.c_str(), 1) != 0) return false;
  if (::setenv(kTunables, tunables->c_str(), 1) == 0) ::execv("/proc/self/exe", argv);
  restore_caller_tunables(saved.c_str());
#else
  (void)argv;
  (void)args;
#endif
  return false;
}

}  // namespace veltrane
