// Sections whose internal failures are caught and turned into ordinary
// errors. The panic hooks ask `is_contained` so that such failures neither
// print a report nor disturb the screen.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <string>

#include "common/panic.h"

namespace tui::panic_guard {

// Guards alive in the whole process.
inline std::atomic<std::size_t> RUNNING{0};
// Guards alive on this thread.
inline thread_local std::size_t HERE = 0;

// Marks a contained section for as long as it lives; guards nest.
class Running {
 public:
  Running();
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// A failure on this thread is contained when this thread holds a guard, or
// when any guard is alive and this is not the main thread: workers started
// inside a guarded section belong to it, the main thread only through its
// own guards.
bool is_contained();

// `previous` wrapped so that contained failures report nothing, unless
// `backtrace` (the value of VELTRANE_BACKTRACE, null when unset) asks for
// reports: anything but empty or "0".
common::PanicHook quiet_hook(common::PanicHook previous);
bool reports_wanted(const char* backtrace);

// Puts the quiet hook around the process hook in place.
void install_quiet_hook();

// The text of a caught failure: a Panic's message, an exception's what(),
// a thrown string; "unknown panic" for anything else.
std::string message(const std::exception_ptr& payload);

}  // namespace tui::panic_guard
