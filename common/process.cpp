#include "common/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace common {
namespace {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
};

Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(Error::last_os("cannot create a pipe"));
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  for (const auto& [name, value] : command.env) {
    std::erase_if(env, [&](const std::string& entry) {
      return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
             entry[name.size()] == '=';
    });
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

// Candidate paths for argv[0], searched as execvp would, but resolved in
// the parent so the child only calls async-signal-safe functions.
std::vector<std::string> candidates(const std::string& program, const std::vector<std::string>& env) {
  if (program.find('/') != std::string::npos) return {program};
  std::string_view path = "/usr/bin:/bin";
  for (const auto& entry : env) {
    if (entry.starts_with("PATH=")) path = std::string_view(entry).substr(5);
  }
  std::vector<std::string> out;
  while (true) {
    std::size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    std::string full = dir.empty() ? std::string(".") : std::string(dir);
    out.push_back(full + "/" + program);
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return out;
}

[[noreturn]] void child_fail(int report_fd, int err) {
  while (::write(report_fd, &err, sizeof err) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// Moves `fd` onto `target` with close-on-exec cleared.
bool place(int fd, int target) {
  if (fd == target) {
    int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) == 0;
  }
  return ::dup2(fd, target) == target;
}

// Writes without letting a reader that went away raise SIGPIPE in the
// caller: the signal is blocked around the write and a pending one it
// caused is consumed.
ssize_t write_quietly(int fd, const char* data, std::size_t size) {
  sigset_t pipe_set, old;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  ssize_t n = ::write(fd, data, size);
  int err = errno;
  if (n < 0 && err == EPIPE && !was_pending) {
    timespec zero{};
    while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

ExitStatus decode_status(int status) {
  ExitStatus s;
  if (WIFEXITED(status)) s.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) s.signal = WTERMSIG(status);
  return s;
}

Result<ExitStatus> reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(Error::last_os("cannot wait for a child process"));
  }
  return decode_status(status);
}

Result<Child> spawn(const Command& command, bool stdin_pipe) {
  if (command.argv.empty()) return fail("no program to run");

  std::vector<std::string> env = child_environment(command);
  std::vector<std::string> paths = candidates(command.argv[0], env);
  std::vector<char*> argv, envp;
  for (const auto& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  Fd null_fd;
  auto needs_null = [](Stdio s) { return s == Stdio::Null; };
  if ((!stdin_pipe && command.stdin_mode != Stdio::Inherit) || needs_null(command.stdout_mode) ||
      needs_null(command.stderr_mode)) {
    null_fd = Fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!null_fd) return fail(Error::last_os("cannot open /dev/null"));
  }
  Pipe in, out, err;
  if (stdin_pipe) {
    auto p = make_pipe();
    if (!p) return fail(std::move(p.error()));
    in = std::move(*p);
  }
  for (auto [mode, pipe] : {std::pair{command.stdout_mode, &out}, std::pair{command.stderr_mode, &err}}) {
    if (mode != Stdio::Capture) continue;
    auto p = make_pipe();
    if (!p) return fail(std::move(p.error()));
    *pipe = std::move(*p);
  }
  auto report = make_pipe();
  if (!report) return fail(std::move(report.error()));

  auto source = [&](Stdio mode, const Fd& captured, int own) {
    if (captured) return captured.get();
    return mode == Stdio::Inherit ? own : null_fd.get();
  };
  int child_in = stdin_pipe ? in.read.get() : source(command.stdin_mode, Fd(), 0);
  int child_out = source(command.stdout_mode, out.write, 1);
  int child_err = source(command.stderr_mode, err.write, 2);
  const char* cwd = command.cwd.empty() ? nullptr : command.cwd.c_str();
  int report_fd = report->write.get();

  pid_t pid = ::fork();
  if (pid < 0) return fail(Error::last_os("cannot start a process"));
  if (pid == 0) {
    // The parent may ignore SIGPIPE or block signals; a child starts clean.
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Move the sources out of the way first, so placing one cannot
    // overwrite another that sits on a low descriptor.
    int fds[3] = {child_in, child_out, child_err};
    for (int& fd : fds) {
      if (fd >= 0 && fd <= 2 && fd != (&fd - fds)) {
        int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (moved < 0) child_fail(report_fd, errno);
        fd = moved;
      }
    }
    for (int target = 0; target < 3; ++target) {
      if (!place(fds[target], target)) child_fail(report_fd, errno);
    }
    if (cwd && ::chdir(cwd) != 0) child_fail(report_fd, errno);
    int last = ENOENT;
    bool denied = false;
    for (const auto& p : paths) {
      ::execve(p.c_str(), argv.data(), envp.data());
      last = errno;
      if (last == EACCES) denied = true;
      if (last != ENOENT && last != ENOTDIR && last != EACCES) break;
    }
    child_fail(report_fd, denied && (last == ENOENT || last == ENOTDIR) ? EACCES : last);
  }

  // Parent: keep only our ends.
  report->write.reset();
  in.read.reset();
  out.write.reset();
  err.write.reset();

  int exec_errno = 0;
  ssize_t got;
  while ((got = ::read(report->read.get(), &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
  }
  if (got == sizeof exec_errno) {
    (void)reap(pid);
    return fail(Error::os(exec_errno));
  }
  return Child(pid, in.write.release(), out.read.release(), err.read.release());
}

}  // namespace

Child::Child(Child&& other) noexcept
    : pid_(other.pid_), fds_{other.fds_[0], other.fds_[1], other.fds_[2]}, waited_(other.waited_) {
  other.fds_[0] = other.fds_[1] = other.fds_[2] = -1;
  other.waited_ = true;
}

Child::~Child() {
  for (int i = 0; i < 3; ++i) close_fd(i);
  if (!waited_) {
    ::kill(pid_, SIGKILL);
    (void)reap(pid_);
  }
}

void Child::close_fd(int which) {
  if (fds_[which] >= 0) ::close(fds_[which]);
  fds_[which] = -1;
}

Result<ExitStatus> Child::wait() {
  if (waited_) return fail("the child process was already waited for");
  auto status = reap(pid_);
  if (status) waited_ = true;
  return status;
}

Result<Child> spawn_process(const Command& command) {
  return spawn(command, command.stdin_mode == Stdio::Capture);
}

Result<ProcessOutput> run_process(const Command& command) {
  auto spawned = spawn(command, command.input.has_value());
  if (!spawned) return fail(std::move(spawned.error()));
  Child& child = *spawned;

  ProcessOutput result;
  std::string_view pending_input;
  if (command.input) pending_input = *command.input;
  if (child.stdin_fd() >= 0 && pending_input.empty()) child.close_stdin();
  if (child.stdin_fd() >= 0) {
    ::fcntl(child.stdin_fd(), F_SETFL, ::fcntl(child.stdin_fd(), F_GETFL) | O_NONBLOCK);
  }

  char buffer[65536];
  while (child.stdin_fd() >= 0 || child.stdout_fd() >= 0 || child.stderr_fd() >= 0) {
    pollfd fds[3];
    int n = 0;
    int in_slot = -1, out_slot = -1, err_slot = -1;
    if (child.stdin_fd() >= 0) fds[in_slot = n++] = {child.stdin_fd(), POLLOUT, 0};
    if (child.stdout_fd() >= 0) fds[out_slot = n++] = {child.stdout_fd(), POLLIN, 0};
    if (child.stderr_fd() >= 0) fds[err_slot = n++] = {child.stderr_fd(), POLLIN, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      // The handle kills and reaps the child.
      return fail(Error::last_os("cannot wait for a child's output"));
    }
    if (in_slot >= 0 && fds[in_slot].revents) {
      ssize_t w = write_quietly(child.stdin_fd(), pending_input.data(), pending_input.size());
      if (w > 0) pending_input.remove_prefix(static_cast<std::size_t>(w));
      // A child that stops reading simply gets no more input.
      if ((w < 0 && errno != EAGAIN && errno != EINTR) || pending_input.empty()) child.close_stdin();
    }
    struct Source {
      int slot;
      int fd;
      void (Child::*close)();
      std::string* sink;
    };
    for (const Source& source : {Source{out_slot, child.stdout_fd(), &Child::close_stdout, &result.out},
                                 Source{err_slot, child.stderr_fd(), &Child::close_stderr, &result.err}}) {
      if (source.slot < 0 || !fds[source.slot].revents) continue;
      ssize_t r = ::read(source.fd, buffer, sizeof buffer);
      if (r > 0) {
        source.sink->append(buffer, static_cast<std::size_t>(r));
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        (child.*source.close)();
      }
    }
  }

  auto status = child.wait();
  if (!status) return fail(std::move(status.error()));
  result.status = *status;
  return result;
}

}  // namespace common
