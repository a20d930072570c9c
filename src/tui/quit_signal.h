// SIGTERM and SIGHUP end the session the ordinary way, so that the screen
// is restored and temporary files are removed.
#pragma once

namespace tui::quit_signal {

// Installs the handlers; they only set a flag, and interrupt the loop's wait.
void install();
bool requested();

}  // namespace tui::quit_signal
