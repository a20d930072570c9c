/*
 * Installs an empty SIGPIPE handler for the whole process; SA_RESTART lets system calls it
 * interrupts resume.
 */
#include "common/sigpipe.h"

#include <signal.h>

namespace common {

namespace {

void on_sigpipe(int) {}

}  // namespace

void ignore_sigpipe() {
  struct sigaction action = {};
  action.sa_handler = on_sigpipe;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace common
