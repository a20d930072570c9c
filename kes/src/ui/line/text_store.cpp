#include "ui/line/text_store.h"

#include <cstdint>
#include <cstring>

namespace ui::line::item {
namespace {

// Large enough that blocks are few, small enough that a short list wastes
// little; a larger request gets a block of its own.
constexpr std::size_t kBlock = std::size_t(1) << 20;

}  // namespace

std::string_view TextStore::copy(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::byte* at = take(bytes.size(), 1);
  std::memcpy(at, bytes.data(), bytes.size());
  return {reinterpret_cast<const char*>(at), bytes.size()};
}

std::byte* TextStore::take(std::size_t size, std::size_t align) {
  const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
  if (next_ == nullptr || pad + size > left_) {
    if (size > kBlock / 4) {
      // Kept apart, so the current block goes on filling.
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
      return blocks_.back().get();
    }
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlock));
    next_ = blocks_.back().get();
    left_ = kBlock;
    return take(size, align);
  }
  std::byte* at = next_ + pad;
  next_ = at + size;
  left_ -= pad + size;
  return at;
}

}  // namespace ui::line::item
