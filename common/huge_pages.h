// Heaps backed by huge pages. A large diff faults its trees and tables in
// 4 KiB at a time, and the process end unmaps them as slowly; advised, the
// kernel hands them out 2 MiB at a time. The advice is taken at run time,
// with no second start of the program. Only the C library's allocator lays
// its heaps out as this expects: elsewhere, and under a sanitizer, whose
// allocator is its own, nothing changes.
#pragma once

namespace common {

// Grows the heap in large steps and advises huge pages on it and on the
// heap of every thread started from now on (common/thread.h); returns
// whether it did. Call before any thread starts.
bool use_huge_page_heaps();

// Advises huge pages on the heap the calling thread allocates from, once
// use_huge_page_heaps has run; the start of every thread calls it.
void advise_thread_heap();

}  // namespace common
