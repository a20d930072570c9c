#include "tui/ui.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/log.h"
#include "common/term/tty.h"
#include "common/thread.h"
#include "tui/panic_guard.h"

#ifndef VELTRANE_CRASH_REPORT_LOCATION
#define VELTRANE_CRASH_REPORT_LOCATION "https://veltrane.invalid/issues"
#endif

namespace tui::ui {

namespace {

std::mutex deferred_mutex;
std::vector<std::string> deferred;

}  // namespace

std::string crash_message() {
  return "\nveltrane 0.7.0 crashed. Please report this, with the lines above and the two files being diffed if "
         "you can share them, at " VELTRANE_CRASH_REPORT_LOCATION "\n";
}

common::PanicHook panic_hook(common::PanicHook previous, int out, std::FILE* err) {
  return [previous = std::move(previous), out, err](const common::Panic& panic) {
    if (common::current_thread_name() == "veltrane-diff") return;
    const bool contained = panic_guard::is_contained();
    if (contained && !panic_guard::reports_wanted(std::getenv("VELTRANE_BACKTRACE"))) return;
    if (contained && term::raw_mode_active()) {
      // The session goes on after a contained failure; its screen stays.
      std::string report = common::panic_report(panic) + crash_message();
      LOGF_ERROR("{}", report);
      std::lock_guard lock(deferred_mutex);
      deferred.push_back(std::move(report));
      return;
    }
    term::restore_after_failure(out);
    if (previous) previous(panic);
    const std::string message = crash_message();
    std::fputs(message.c_str(), err);
    std::fflush(err);
  };
}

void install_panic_hook() {
  common::PanicHook previous = common::set_panic_hook({});
  common::set_panic_hook(panic_hook(std::move(previous), STDOUT_FILENO, stderr));
}

void print_deferred_reports(std::FILE* err) {
  std::vector<std::string> reports;
  {
    std::lock_guard lock(deferred_mutex);
    reports.swap(deferred);
  }
  for (const std::string& r : reports) std::fputs(r.c_str(), err);
  std::fflush(err);
}

}  // namespace tui::ui
