#include "tui/quit_signal.h"

#include <csignal>

namespace tui::quit_signal {

namespace {

volatile std::sig_atomic_t flag = 0;

void on_signal(int) { flag = 1; }

}  // namespace

void install() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the wait returns at once and sees the flag.
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool requested() { return flag != 0; }

}  // namespace tui::quit_signal
