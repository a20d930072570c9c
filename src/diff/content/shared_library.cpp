/*
 * Opens a library with dlopen and keeps the first failure as text, which ready() reports later.
 */
#include "diff/content/shared_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace diff::content {

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), soname_(soname) {
  if (handle_ == nullptr) {
    const char* why = dlerror();
    missing_ = fmt::format("the library {} is missing: {}", soname, why ? why : "it cannot be opened");
  }
}

void* SharedLibrary::address(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  // Clears an older error, so that the dlerror() after dlsym tells of this lookup; a symbol whose
  // address is null leaves no error.
  dlerror();
  void* found = dlsym(handle_, name);
  if (found == nullptr && dlerror() != nullptr && missing_.empty()) {
    missing_ = fmt::format("the library {} has no function {}", soname_, name);
  }
  return found;
}

common::Result<void> SharedLibrary::ready() const {
  if (missing_.empty()) return {};
  return common::fail(missing_);
}

}  // namespace diff::content
