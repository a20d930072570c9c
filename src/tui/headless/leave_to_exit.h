// The last large structures of a run that ends the process, left for the
// process's end: the exit hands their memory back at once, where their
// destructors would walk trees and tables and free them piece by piece
// after the output is already written.
#pragma once

#include <type_traits>
#include <utility>

namespace tui::headless {

namespace detail {

// Records `object` where leak checkers still reach it.
void keep(const void* object);

}  // namespace detail

// Moves `value` into storage that is never destroyed and returns it there.
template <class T>
std::decay_t<T>& leave_to_exit(T&& value) {
  auto* kept = new std::decay_t<T>(std::forward<T>(value));
  detail::keep(kept);
  return *kept;
}

}  // namespace tui::headless
