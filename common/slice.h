// Byte ranges of a text, checked: an out-of-range request is an internal
// failure (Panic), never undefined behaviour.
#pragma once

#include <cstddef>
#include <source_location>
#include <span>
#include <string_view>

#include "common/panic.h"

namespace common {

[[noreturn]] void panic_bad_slice(std::size_t begin, std::size_t end, std::size_t size,
                                  std::source_location where);

// text[begin, end).
inline std::string_view slice(std::string_view text, std::size_t begin, std::size_t end,
                              std::source_location where = std::source_location::current()) {
  if (begin > end || end > text.size()) panic_bad_slice(begin, end, text.size(), where);
  return text.substr(begin, end - begin);
}

template <class T>
std::span<T> slice(std::span<T> data, std::size_t begin, std::size_t end,
                   std::source_location where = std::source_location::current()) {
  if (begin > end || end > data.size()) panic_bad_slice(begin, end, data.size(), where);
  return data.subspan(begin, end - begin);
}

}  // namespace common
