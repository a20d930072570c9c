// avcrules over a denial log: the whole program, its globals set back
// before each run, its output thrown away. The first byte picks the form.
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the program writes is of no interest here, and would flood the log.
static FILE* g_fuzz_sink = fopen("/dev/null", "w");
#undef stderr
#define stderr g_fuzz_sink
#define main avcrules_main
#include "avcrules/avcrules.cpp"
#undef main
#undef stderr

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const int fd = memfd_create("log", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1)) {
    abort();
  }
  g_form = kAllowRules;
  g_direct_load = 0;
  g_script = 0;
  g_policy_path = kDefaultPolicy;
  g_output_path = kDefaultPolicy;
  g_seen_count = 0;
  g_losses = Losses{};
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  static const char* const kForms[][2] = {{"-i", nullptr}, {"-S", "-i"}, {"--magisk", "-i"}};
  const auto& form = kForms[data[0] % 3];
  char* argv[5] = {const_cast<char*>("avcrules")};
  int argc = 1;
  for (const char* arg : form) {
    if (arg) argv[argc++] = const_cast<char*>(arg);
  }
  argv[argc++] = path.data();
  argv[argc] = nullptr;
  (void)avcrules_main(argc, argv);
  return 0;
}
