/*
 * Notes the first SIGINT, SIGTERM or SIGHUP instead of dying at once, so that work can ask noted()
 * and stop between files. The constructor saves the old handlers; end() puts them back and raises
 * the noted signal again, and the destructor calls it if one was noted.
 */
#include "replace/quit.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>

namespace replace {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> g_noted{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction g_old[3];
bool g_caught[3];

void note(int sig) {
  int none = 0;
  // Only the first signal is kept: SIGTERM after SIGINT finds a nonzero value and changes nothing.
  g_noted.compare_exchange_strong(none, sig);
}

}  // namespace

QuitSignals::QuitSignals() {
  g_noted.store(0);
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  // Calls go on: the work looks at the note between files.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    g_caught[i] = false;
    if (::sigaction(kSignals[i], nullptr, &g_old[i]) != 0) continue;
    // A signal ignored from the start, as under nohup, stays ignored.
    if (g_old[i].sa_handler == SIG_IGN) continue;
    g_caught[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

QuitSignals::~QuitSignals() {
  if (noted()) end();
  restore();
}

void QuitSignals::restore() {
  if (restored_) return;
  restored_ = true;
  for (int i = 0; i < 3; ++i) {
    if (g_caught[i]) ::sigaction(kSignals[i], &g_old[i], nullptr);
  }
}

bool QuitSignals::noted() { return g_noted.load(std::memory_order_relaxed) != 0; }

void QuitSignals::end() {
  const int sig = g_noted.load();
  restore();
  ::raise(sig);
  // Only an old handler of the caller's own returns here.
  std::_Exit(128 + sig);
}

}  // namespace replace
