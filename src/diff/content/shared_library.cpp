#include "diff/content/shared_library.h"

#include <dlfcn.h>
#include <errno.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace diff::content {

namespace {

[[noreturn]] void fail(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(127);
}

}  // namespace

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr)
    fail(fmt::format("{}: error while loading shared libraries: {}\n", program_invocation_name,
                     dlerror()));
}

void* SharedLibrary::address(const char* name) const {
  dlerror();
  void* found = dlsym(handle_, name);
  if (found == nullptr && dlerror() != nullptr)
    fail(fmt::format("{}: symbol lookup error: {}: undefined symbol: {}\n", program_invocation_name,
                     program_invocation_name, name));
  return found;
}

}  // namespace diff::content
