/*
 * Runs one child process on a pseudo-terminal and keeps the terminal's end for the test. start()
 * forks and records the child's pid and the descriptor, which the other methods use. read_until()
 * gathers what the child writes into output_, type() sends it bytes, and wait() stores the exit
 * status in status_. Once that status is stored, the pid is neither signalled nor waited for
 * again.
 */
#include "testing/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <thread>

extern char** environ;

namespace test_support {

PtyProgram::~PtyProgram() {
  // A stored status means the child was already reaped, so its pid may by now belong to another
  // process.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (terminal_ >= 0) ::close(terminal_);
}

bool PtyProgram::start(const std::vector<std::string>& argv, const Options& options) {
  // pid_ is not reset when the program ends, so one object starts at most one program.
  if (argv.empty() || pid_ > 0) return false;
  // Everything the child needs is made before the fork.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Splits at the first '=', so "A=b=c" gives name "A" and value "b=c".
    const auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : options.env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> entries;
  for (const auto& [name, value] : vars) entries.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  // These pointers lead into the strings of entries, which must stay unchanged until the exec.
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);

  struct winsize size {};
  size.ws_col = options.width;
  size.ws_row = options.height;
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return false;
  // The child leaves only through exec or _exit, so it never runs the test's own cleanup. Status
  // 126 means the setup failed, 127 that the exec did.
  if (pid == 0) {
    if (options.ignore_hangup) ::signal(SIGHUP, SIG_IGN);
    if (!options.stderr_path.empty()) {
      const int err = ::open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(126);
      ::close(err);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
  pid_ = pid;
  terminal_ = terminal;
  return true;
}

bool PtyProgram::read_until(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Searches everything read since the start, so text that appeared before this call matches at
  // once.
  while (output_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || terminal_ < 0) return false;
    struct pollfd p {terminal_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(terminal_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the program's side has closed
    output_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

void PtyProgram::type(std::string_view bytes) {
  while (terminal_ >= 0 && !bytes.empty()) {
    const ssize_t n = ::write(terminal_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // A write may take only part of the bytes; the rest goes round again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyProgram::signal(int number) {
  if (pid_ > 0 && !status_) ::kill(pid_, number);
}

void PtyProgram::close_terminal() {
  if (terminal_ >= 0) ::close(terminal_);
  // With -1, read_until() reads no more, type() does nothing and the destructor does not close the
  // descriptor twice.
  terminal_ = -1;
}

std::optional<int> PtyProgram::wait(std::chrono::milliseconds limit) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      status_ = status;
      return status_;
    }
    if (got < 0 && errno != EINTR) return std::nullopt;
    // Tested after waitpid, so even a limit of zero notices a program that has already ended.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace test_support
