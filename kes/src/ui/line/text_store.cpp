#include "ui/line/text_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace ui::line::item {
namespace {

// Large enough that blocks are few, small enough that a short list wastes
// little; a larger request gets a block of its own.
constexpr std::size_t kBlock = std::size_t(1) << 20;

}  // namespace

void prefault(void* at, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(at) + page - 1) / page * page;
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(at) + size) / page * page;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)size;
#endif
}

std::string_view TextStore::copy(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::byte* at = take(bytes.size(), 1);
  std::memcpy(at, bytes.data(), bytes.size());
  return {reinterpret_cast<const char*>(at), bytes.size()};
}

void TextStore::adopt(TextStore&& other) {
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  other.blocks_.clear();
  other.next_ = nullptr;
  other.left_ = 0;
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
    // A block is filled whole.
    prefault(next_, kBlock);
    left_ = kBlock;
    return take(size, align);
  }
  std::byte* at = next_ + pad;
  next_ = at + size;
  left_ -= pad + size;
  return at;
}

}  // namespace ui::line::item
