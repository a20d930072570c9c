// Libraries that only some content diffs need, opened on their first use
// instead of at every start: mapping and binding them costs a code diff
// more than the diff itself.
#pragma once

#include <string>

#include "common/error.h"

namespace diff::content {

class SharedLibrary {
 public:
  // Opens the library by its soname. One that cannot be opened, or that
  // lacks a function bound from it, leaves ready() failing with its name:
  // the content diff that needs it fails and its pair falls back.
  explicit SharedLibrary(const char* soname);

  // The address of `name`; null when the library or the function is
  // missing.
  void* address(const char* name) const;

  // Whether the library opened and every function looked up was found.
  common::Result<void> ready() const;

  template <class Pointer>
  Pointer symbol(const char* name) const {
    return reinterpret_cast<Pointer>(address(name));
  }

 private:
  // Never closed: the process end unmaps it.
  void* handle_;
  const char* soname_;
  // The first failure; written only while the binding members are built.
  mutable std::string missing_;
};

}  // namespace diff::content

// Declares a member `name` pointing at the library function `::name`, bound
// from `library` (a SharedLibrary member declared before it).
#define VELTRANE_BIND(library, name) \
  decltype(&::name) name = library.symbol<decltype(&::name)>(#name)
