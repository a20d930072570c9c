// SIGINT, SIGTERM and SIGHUP while files are rewritten: noted instead of
// ending the process at once, so that the work stops at the next file and
// every temporary is removed before the signal ends the process.
#pragma once

namespace replace {

class QuitSignals {
 public:
  // Catches the three signals, but one the process ignores (nohup's SIGHUP).
  QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;
  // Puts the old actions back, then ends the process by a signal noted.
  ~QuitSignals();

  // Whether one of the signals came.
  static bool noted();

 private:
  [[noreturn]] void end();
  void restore();
  bool restored_ = false;
};

}  // namespace replace
