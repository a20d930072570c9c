// What the interactive session installs around the terminal: the failure
// hook that gives the terminal back before anything is reported.
#pragma once

#include <cstdio>
#include <string>

#include "common/panic.h"

namespace tui::ui {

// "veltrane 0.7.0 crashed. ..." with the place to report at, framed by line
// feeds.
std::string crash_message();

// The session's hook around `previous`: silent on the diff thread and for
// contained failures nobody asked to see. While the screen is live, a
// contained failure that was asked for (VELTRANE_BACKTRACE) is logged and
// kept for print_deferred_reports instead of drawn over the screen; any
// other failure first restores the terminal on `out` (raw writes and
// tcsetattr only: it may run while another thread holds a lock), then
// `previous` reports it and the crash message follows on `err`.
common::PanicHook panic_hook(common::PanicHook previous, int out, std::FILE* err);

// Puts that hook around the process hook, for standard output and error.
void install_panic_hook();

// Writes the reports kept while the screen was live; for the session to
// call once the terminal is restored.
void print_deferred_reports(std::FILE* err);

}  // namespace tui::ui
