/*
 * Keeps a guard count per thread and one per process, and uses them to decide whether a panic gets
 * reported. Running raises both counts, and the hook from quiet_hook reads them through
 * is_contained at panic time. message is independent of the counts.
 */
#include "tui/panic_guard.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace tui::panic_guard {

namespace {

// On Linux the thread id equals the process id only in the main thread.
bool is_main_thread() { return gettid() == getpid(); }

}  // namespace

Running::Running() {
  RUNNING.fetch_add(1, std::memory_order_relaxed);
  ++HERE;
}

Running::~Running() {
  if (HERE > 0) --HERE;
  RUNNING.fetch_sub(1, std::memory_order_relaxed);
}

bool is_contained() {
  if (HERE > 0) return true;
  if (RUNNING.load(std::memory_order_relaxed) == 0) return false;
  return !is_main_thread();
}

bool reports_wanted(const char* backtrace) {
  return backtrace != nullptr && *backtrace != '\0' && std::strcmp(backtrace, "0") != 0;
}

common::PanicHook quiet_hook(common::PanicHook previous) {
  return [previous = std::move(previous)](const common::Panic& panic) {
    if (is_contained() && !reports_wanted(std::getenv("VELTRANE_BACKTRACE"))) return;
    if (previous) previous(panic);
  };
}

void install_quiet_hook() {
  // Swapping in an empty hook is how the current one is obtained for wrapping.
  common::PanicHook previous = common::set_panic_hook({});
  common::set_panic_hook(quiet_hook(std::move(previous)));
}

std::string message(const std::exception_ptr& payload) {
  try {
    // Rethrowing a null exception_ptr is undefined, so null skips to the final return.
    if (payload) std::rethrow_exception(payload);
  } catch (const common::Panic& panic) {
    return panic.message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text != nullptr ? text : "unknown panic";
  } catch (...) {
  }
  return "unknown panic";
}

}  // namespace tui::panic_guard
