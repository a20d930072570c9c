// Large structures a process drops just before it ends. Freeing them piece
// by piece takes longer than the exit takes to reclaim them, so a program
// that is about to end may keep them instead.
#pragma once

#include <memory>
#include <utility>

namespace common {

// Off until a program's main turns it on, so that a library call in a
// long-lived process (a test, the viewer) still frees what it drops.
void set_keep_until_exit(bool on);
bool keeps_until_exit();

namespace detail {
void keep(std::shared_ptr<void> value);
}  // namespace detail

// Takes `value` and, when keeping is on, holds it until the process ends;
// otherwise frees it at once.
template <class T>
void drop_at_exit(T value) {
  if (keeps_until_exit()) detail::keep(std::make_shared<T>(std::move(value)));
}

}  // namespace common
