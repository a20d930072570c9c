// Heap high-water mark of a benchmark program, so a run can report the peak
// of the work it measures. Replaces the global operator new and delete:
// include it from the program's one source file only.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <tree_sitter/api.h>

namespace heap_peak {

inline std::atomic<std::int64_t> live{0};
inline std::atomic<std::int64_t> high{0};

inline void note_alloc(void* p) {
  if (!p) return;
  const std::int64_t now = live += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = high.load(std::memory_order_relaxed);
  while (now > peak && !high.compare_exchange_weak(peak, now)) {
  }
}
inline void note_free(void* p) {
  if (p) live -= static_cast<std::int64_t>(malloc_usable_size(p));
}

// Out of line so that GCC does not pair a malloc it sees with operator delete.
[[gnu::noinline]] inline void* counted_malloc(std::size_t n) {
  void* p = std::malloc(n);
  note_alloc(p);
  return p;
}
inline void* counted_calloc(std::size_t n, std::size_t size) {
  void* p = std::calloc(n, size);
  note_alloc(p);
  return p;
}
inline void* counted_realloc(void* old, std::size_t n) {
  note_free(old);
  void* p = std::realloc(old, n);
  note_alloc(p ? p : old);
  return p;
}
[[gnu::noinline]] inline void counted_free(void* p) {
  note_free(p);
  std::free(p);
}

// Counts the parser's own allocations too; call before the first parse.
inline void count_tree_sitter() {
  ts_set_allocator(counted_malloc, counted_calloc, counted_realloc, counted_free);
}

// Peak heap growth over a region.
struct PeakScope {
  std::int64_t base = live.load();
  PeakScope() { high = base; }
  std::int64_t peak() const { return high.load() - base; }
};

}  // namespace heap_peak

void* operator new(std::size_t n) {
  if (void* p = heap_peak::counted_malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { heap_peak::counted_free(p); }
void operator delete[](void* p) noexcept { heap_peak::counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { heap_peak::counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { heap_peak::counted_free(p); }
