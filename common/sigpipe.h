// A closed output pipe as an error instead of a signal.
#pragma once

namespace common {

// After this, writing to a pipe with no reader fails with EPIPE instead of
// killing the process. SIGPIPE gets a do-nothing handler rather than
// SIG_IGN: exec resets caught signals to their default but keeps ignored
// ones, so programs we start (git, jj, an editor) still die quietly on a
// closed pipe, as they expect.
void ignore_sigpipe();

}  // namespace common
