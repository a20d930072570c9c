// A program in a real terminal: tmux on a private server of its own, driven
// with send-keys and read back with capture-pane.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/process.h"

namespace test_support {

inline bool tmux_available() {
  common::Command c;
  c.argv = {"tmux", "-V"};
  auto out = common::run_process(c);
  return out && out->status.success();
}

// Processes other than zombies whose session is one of `sessions`.
inline std::vector<pid_t> living_in(const std::vector<pid_t>& sessions) {
  std::vector<pid_t> found;
  if (sessions.empty()) return found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Read with plain calls: a process that ends meanwhile fails the read,
    // and a stream would throw.
    const int fd = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0) continue;
    const std::string stat(buffer, static_cast<std::size_t>(got));
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    std::istringstream rest(stat.substr(paren + 1));
    char state = 0;
    long ppid = 0, group = 0, session = 0;
    if (!(rest >> state >> ppid >> group >> session) || state == 'Z') continue;
    for (pid_t s : sessions) {
      if (s == session) found.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return found;
}

class Tmux {
 public:
  Tmux() : socket_(unique_socket()) {}
  ~Tmux() { end(); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  common::ProcessOutput run(std::vector<std::string> args) {
    common::Command c;
    c.argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    // The server is started by the first call and its panes inherit this.
    c.env = {{"TMUX", std::nullopt}, {"TERM", "xterm-256color"}, {"GIT_DIFF_PATH_TOTAL", std::nullopt},
             {"OSC1717", std::nullopt}, {"VELTRANE_LOG", std::nullopt}};
    auto out = common::run_process(c);
    if (!out) {
      ADD_FAILURE() << out.error().message();
      return {};
    }
    return *out;
  }

  // A plain sh in `cwd`, `width` x `height`, with `env` set for it.
  bool start(const std::string& cwd, std::uint16_t width, std::uint16_t height,
             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::vector<std::string> args = {"new-session", "-d", "-s", "t", "-c", cwd,
                                     "-x", std::to_string(width), "-y", std::to_string(height),
                                     "-e", "PS1=$ "};
    for (const auto& [name, value] : env) {
      args.push_back("-e");
      args.push_back(name + "=" + value);
    }
    args.push_back("sh");
    return run(args).status.success() && watch();
  }
  // start(), then a wait until the shell has answered, so that what is
  // typed next reaches it; `screen` gets the last capture.
  bool start_ready(const std::string& cwd, std::uint16_t width, std::uint16_t height,
                   const std::vector<std::pair<std::string, std::string>>& env, std::string* screen) {
    if (!start(cwd, width, height, env)) return false;
    command("echo shell-ready");
    return wait_for_text("\nshell-ready", screen);
  }
  // `command` as the session's only program, `width` x `height`.
  bool start_program(const std::vector<std::string>& command, std::uint16_t width, std::uint16_t height) {
    std::vector<std::string> args = {"new-session", "-d", "-s", "t", "-x", std::to_string(width),
                                     "-y", std::to_string(height)};
    args.insert(args.end(), command.begin(), command.end());
    return run(args).status.success() && watch();
  }

  void type(const std::string& text) { run({"send-keys", "-t", "t", "-l", text}); }
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"send-keys", "-t", "t"};
    args.insert(args.end(), names.begin(), names.end());
    run(args);
  }
  // Types a command line and Enter.
  void command(const std::string& line) {
    type(line);
    keys({"Enter"});
  }

  std::string screen() { return run({"capture-pane", "-p", "-t", "t"}).out; }
  std::string show(const char* format) {
    std::string s = run({"display-message", "-p", "-t", "t", format}).out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

  // Polls the pane until `ok` holds, for at most 30 seconds (slow under a loaded
  // sanitizer build).
  bool wait_for(const std::function<bool(const std::string&)>& ok, std::string* last) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      *last = screen();
      if (ok(*last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Polls a pane variable until it reads `expected`; returns what it read.
  std::string wait_for_show(const char* format, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string value;
    while (std::chrono::steady_clock::now() < deadline) {
      value = show(format);
      if (value == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return value;
  }
  bool wait_for_text(const std::string& text, std::string* last) {
    return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, last);
  }

 private:
  // Ends the server, then waits a little for what ran in its panes: each
  // pane is a session of its own, and a program in one that has not ended
  // by then is killed. A sanitizer build's leak check can wedge for good
  // on the hang-up and continue signals a dying shell sends its jobs, and
  // would spin on after the test.
  void end() {
    std::vector<pid_t> sessions;
    std::istringstream panes(run({"list-panes", "-a", "-F", "#{pane_pid}"}).out);
    for (long pid = 0; panes >> pid;) sessions.push_back(static_cast<pid_t>(pid));
    run({"kill-server"});
    const auto start = std::chrono::steady_clock::now();
    // A killed process takes a moment to die under load: wait for that too.
    const auto give_up = start + std::chrono::seconds(30);
    for (;;) {
      const std::vector<pid_t> left = living_in(sessions);
      if (left.empty()) return;
      const auto now = std::chrono::steady_clock::now();
      if (now > give_up) return;
      if (now > start + std::chrono::seconds(3)) {
        for (pid_t pid : left) ::kill(pid, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The server leaves the test's process group, so a test killed before
  // its destructor runs (a time-out) would leave it and its programs
  // running for good: a watcher ends it once this process is gone.
  bool watch() {
    const std::string me = std::to_string(::getpid());
    common::Command c;
    c.argv = {"sh", "-c",
              "(while kill -0 " + me + " 2>/dev/null; do sleep 1; done; tmux -L '" + socket_ +
                  "' kill-server) </dev/null >/dev/null 2>&1 &"};
    c.env = {{"TMUX", std::nullopt}};
    auto out = common::run_process(c);
    return out && out->status.success();
  }

  // Process ids come round again quickly, and a server left by a killed
  // test keeps its socket: a random part keeps a new test off an old server.
  static std::string unique_socket() {
    static std::atomic<int> next{0};
    static const std::uint64_t salt = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    return "tmux-test-" + std::to_string(::getpid()) + "-" + std::to_string(next++) + "-" + std::to_string(salt);
  }
  std::string socket_;
};

}  // namespace test_support
