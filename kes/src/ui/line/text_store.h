// Bytes kept for the life of a list, in blocks that never move: views into
// them stay valid while the list grows and when it is moved.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ui::line::item {

// Maps the pages of [at, at + size) in one call rather than one fault each,
// for memory about to be filled. Only a hint: where it fails, the faults
// come as usual.
void prefault(void* at, std::size_t size);

class TextStore {
 public:
  std::string_view copy(std::string_view bytes);
  // Keeps `other`'s bytes alive as long as these; what it gave stays valid.
  void adopt(TextStore&& other);

  // `n` default-initialised values of a type that needs no destructor.
  template <class T>
  std::span<T> array(std::size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (n == 0) return {};
    std::byte* at = take(n * sizeof(T), alignof(T));
    T* first = new (at) T[n];
    return {first, n};
  }

 private:
  std::byte* take(std::size_t size, std::size_t align);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace ui::line::item
