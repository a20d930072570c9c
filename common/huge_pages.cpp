#include "common/huge_pages.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(MADV_HUGEPAGE) && defined(M_TOP_PAD) && defined(M_MMAP_THRESHOLD)
#define VELTRANE_HUGE_PAGE_HEAPS 1
#endif
#endif

namespace common {

#ifdef VELTRANE_HUGE_PAGE_HEAPS

namespace {

constexpr std::uintptr_t kHugePage = 2u << 20;
// The heap's growth step: huge pages need whole 2 MiB steps, and a large
// diff takes a few of them.
constexpr std::size_t kStep = 64u << 20;
// A thread's arena grows within heaps of this size, each aligned to it.
constexpr std::uintptr_t kThreadHeap = 2 * 4 * 1024 * 1024 * sizeof(long);

std::atomic<bool> advising{false};

void advise(std::uintptr_t from, std::uintptr_t to) {
  from = (from + kHugePage - 1) & ~(kHugePage - 1);
  to &= ~(kHugePage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

std::uintptr_t heap_end() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

}  // namespace

bool use_huge_page_heaps() {
  if (::mallopt(M_TOP_PAD, static_cast<int>(kStep)) == 0) return false;
  // Blocks up to half a thread's heap stay in the heaps, advised, rather
  // than each in a mapping of its own.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kThreadHeap / 2));
  const std::uintptr_t start = heap_end();
  // One large block grows the heap a step ahead; freed, the step stays.
  // Volatile, or the pair is left out as having no effect.
  void* volatile block = std::malloc(kStep / 4);
  std::free(block);
  advise(start, heap_end());
  advising.store(true, std::memory_order_release);
  return true;
}

void advise_thread_heap() {
  if (!advising.load(std::memory_order_acquire)) return;
  void* probe = std::malloc(1);
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  // Below the break the thread shares the first heap, advised already.
  if (probe && at >= heap_end()) {
    const std::uintptr_t heap = at & ~(kThreadHeap - 1);
    ::madvise(reinterpret_cast<void*>(heap), kThreadHeap, MADV_HUGEPAGE);
  }
  std::free(probe);
}

#else

bool use_huge_page_heaps() { return false; }
void advise_thread_heap() {}

#endif

}  // namespace common
