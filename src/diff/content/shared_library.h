// Libraries that only some content diffs need, opened on their first use
// instead of at every start: mapping and binding them costs a code diff
// more than the diff itself.
#pragma once

namespace diff::content {

class SharedLibrary {
 public:
  // Opens the library by its soname. A library that cannot be opened ends
  // the process as the loader does at start: its message and status 127.
  explicit SharedLibrary(const char* soname);

  // The address of `name`; a missing one ends the process like a missing
  // library does.
  void* address(const char* name) const;

  template <class Pointer>
  Pointer symbol(const char* name) const {
    return reinterpret_cast<Pointer>(address(name));
  }

 private:
  // Never closed: the process end unmaps it.
  void* handle_;
};

}  // namespace diff::content

// Declares a member `name` pointing at the library function `::name`, bound
// from `library` (a SharedLibrary member declared before it).
#define VELTRANE_BIND(library, name) \
  decltype(&::name) name = library.symbol<decltype(&::name)>(#name)
