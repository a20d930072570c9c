#include "replace/write_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "common/thread.h"
#include "logger/logger.h"
#include "replace/quit.h"

namespace replace {
namespace {

constexpr const char* kTarget = "kes::replace";
// Bounds what a kill leaves behind, with the files a window works on.
constexpr std::size_t kMaxFiles = 512;
constexpr std::size_t kMaxBytes = 64 << 20;
// Batches of this many files rename on worker threads.
constexpr std::size_t kParallelRenames = 64;
constexpr std::size_t kMostRenamers = 8;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

common::Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return common::fail(common::Error::os(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string byte_list(std::string_view bytes) {
  std::string out = "[";
  for (unsigned char c : bytes) out += fmt::format("{}{}", out.size() > 1 ? ", " : "", unsigned{c});
  return out + "]";
}

template <class F>
int retry(F&& call) {
  int r;
  do r = call();
  while (r < 0 && errno == EINTR);
  return r;
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

struct Attribute {
  std::string name;
  std::string value;
};

// Every extended attribute of `path` this process can read, the access ACL
// among them.
std::vector<Attribute> read_attributes(const std::string& path) {
  std::vector<Attribute> out;
  std::vector<char> names;
  ssize_t got;
  // The list may grow between the two calls: asked again until it fits.
  do {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return out;
    names.resize(static_cast<std::size_t>(size));
    got = ::listxattr(path.c_str(), names.data(), names.size());
  } while (got < 0 && errno == ERANGE);
  if (got <= 0) return out;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    std::string name(names.data() + at);
    at += name.size() + 1;
    std::string value;
    ssize_t vgot = -1;
    do {
      const ssize_t vsize = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (vsize < 0) break;
      value.resize(static_cast<std::size_t>(vsize));
      vgot = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
      if (vgot >= 0) value.resize(static_cast<std::size_t>(vgot));
    } while (vgot < 0 && errno == ERANGE);
    if (vgot < 0) continue;
    out.push_back(Attribute{std::move(name), std::move(value)});
  }
  return out;
}

bool has_access_acl(const std::vector<Attribute>& attributes) {
  return std::ranges::any_of(attributes, [](const Attribute& a) { return a.name == kAccessAcl; });
}

}  // namespace

bool logging_steps() {
  return logger::active() && (logger::enabled(logger::Level::Debug, kTarget) ||
                              logger::enabled(logger::Level::Trace, kTarget));
}

common::Result<void> DirectorySyncs::sync_all() {
  std::optional<std::string> failed;
  for (const std::string& dir : dirs_) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok && !failed) failed = fmt::format("Failed to sync directory {}: {}", dir, std::strerror(err));
  }
  dirs_.clear();
  if (failed) return common::fail(*failed);
  return {};
}

Batch::~Batch() {
  for (const Staged& s : staged_) ::unlink(s.temp.c_str());
  for (const auto& [dev, fd] : sync_fds_) ::close(fd);
}

bool Batch::holds(dev_t dev, ino_t ino) const { return targets_.contains({dev, ino}); }

bool Batch::full() const { return staged_.size() >= kMaxFiles || bytes_ >= kMaxBytes; }

namespace {

// The new file beside `path`, its descriptor still open in `fd`.
common::Result<Written> write_open(const std::string& path, const struct stat& st, std::string_view head,
                                   std::string_view body, Fd& fd) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path == "/" || (slash != std::string::npos && slash + 1 == path.size())) {
    return common::fail(fmt::format("Failed to get parent directory for file: {}", path));
  }
  const std::vector<Attribute> attributes = read_attributes(path);
  const bool acl = has_access_acl(attributes);
  Written w;
  w.dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  w.path = path;

  // One engine for the run on each thread: opening the system's source per
  // file costs more than the rest of a small file's rewrite.
  static thread_local std::random_device device;
  static thread_local std::mt19937_64 random(device());
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  for (unsigned attempt = 0;; ++attempt) {
    if (attempt == 65536) return common::fail("too many temporary files exist");
    if (attempt == 3) random.seed(device());
    w.temp = w.dir + "/.tmp";
    for (int i = 0; i < 6; ++i) w.temp += kAlphabet[pick(random)];
    // Made with the file's permission bits, less the umask's: never wider
    // than the file's own. With an ACL the group bits are its mask, wider
    // than the owning group's entry: the file is private until the ACL is
    // on it.
    const int made = ::open(w.temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            acl ? mode_t{0600} : static_cast<mode_t>(st.st_mode & 0777));
    if (made >= 0) {
      fd.reset(made);
      break;
    }
    if (errno != EEXIST) return common::fail(common::Error::os(errno));
  }
  KLOG_DEBUG(kTarget, "Creating temporary file: {}", w.temp);

  auto fill = [&]() -> common::Result<void> {
    struct stat temp_st;
    if (::fstat(fd.get(), &temp_st) != 0) return common::fail(common::Error::os(errno));
    w.dev = temp_st.st_dev;
    // Owner first: a change of owner clears the set-id bits. Most files
    // already have the owner and group a new file gets.
    const bool chown = temp_st.st_uid != st.st_uid || temp_st.st_gid != st.st_gid;
    if (chown && retry([&] { return ::fchown(fd.get(), st.st_uid, st.st_gid); }) != 0) {
      retry([&] { return ::fchown(fd.get(), static_cast<uid_t>(-1), st.st_gid); });
    }
    // The ACL before the mode: its entries set the mode's bits as they
    // were, and without it the mask would become the owning group's bits.
    for (const Attribute& a : attributes) {
      if (a.name != kAccessAcl) continue;
      if (::fsetxattr(fd.get(), a.name.c_str(), a.value.data(), a.value.size(), 0) != 0) {
        return common::fail(fmt::format("Could not keep the access ACL of {}: {}; not written",
                                        path, std::strerror(errno)));
      }
      if (::fstat(fd.get(), &temp_st) != 0) return common::fail(common::Error::os(errno));
    }
    if ((chown || (temp_st.st_mode & 07777) != (st.st_mode & 07777)) &&
        retry([&] { return ::fchmod(fd.get(), st.st_mode & 07777); }) != 0) {
      return common::fail(common::Error::os(errno));
    }
    for (const Attribute& a : attributes) {
      if (a.name == kAccessAcl) continue;
      if (::fsetxattr(fd.get(), a.name.c_str(), a.value.data(), a.value.size(), 0) != 0) {
        w.warnings.push_back(fmt::format("{}: could not copy the attribute {} to the new file: {}",
                                         path, a.name, std::strerror(errno)));
      }
    }
    if (!head.empty()) {
      KLOG_DEBUG(kTarget, "Writing BOM: {}", byte_list(head));
      if (auto done = write_all(fd.get(), head); !done) return done;
    }
    KLOG_DEBUG(kTarget, "Writing: {}", w.temp);
    return write_all(fd.get(), body);
  };
  if (auto done = fill(); !done) {
    fd.reset(-1);
    ::unlink(w.temp.c_str());
    return std::unexpected(done.error());
  }
  w.bytes = head.size() + body.size();
  return w;
}

// Closes the new file; a failure removes it.
common::Result<void> close_written(Fd& fd, const Written& w) {
  if (::close(fd.release()) == 0) return {};
  const int e = errno;
  ::unlink(w.temp.c_str());
  return common::fail(common::Error::os(e));
}

}  // namespace

common::Result<Written> write_beside(const std::string& path, const struct stat& st, std::string_view head,
                                     std::string_view body) {
  Fd fd;
  auto written = write_open(path, st, head, body, fd);
  if (!written) return written;
  if (auto closed = close_written(fd, *written); !closed) return std::unexpected(closed.error());
  return written;
}

common::Result<void> Batch::stage(const std::string& path, const struct stat& st,
                                  std::string_view head, std::string_view body) {
  Fd fd;
  auto written = write_open(path, st, head, body, fd);
  if (!written) return std::unexpected(written.error());
  if (!sync_fds_.contains(written->dev)) {
    sync_fds_.emplace(written->dev, fd.release());
  } else if (auto closed = close_written(fd, *written); !closed) {
    return closed;
  }
  add(std::move(*written), st);
  return {};
}

common::Result<dev_t> Batch::watch(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return common::fail(common::Error::os(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return common::fail(common::Error::os(e));
  }
  if (sync_fds_.contains(st.st_dev)) ::close(fd);
  else sync_fds_.emplace(st.st_dev, fd);
  return st.st_dev;
}

void Batch::add(Written written, const struct stat& st) {
  for (std::string& w : written.warnings) warnings_.push_back(std::move(w));
  bytes_ += written.bytes;
  targets_.insert({st.st_dev, st.st_ino});
  staged_.push_back(Staged{std::move(written.dir), std::move(written.temp), std::move(written.path),
                           written.dev, st});
}

void Batch::discard(const Written& written) { ::unlink(written.temp.c_str()); }

void Batch::abandon() {
  for (const Staged& s : staged_) ::unlink(s.temp.c_str());
  staged_.clear();
  targets_.clear();
  bytes_ = 0;
}

namespace {

// Rename outcomes that are no system error.
constexpr int kChanged = -1;
constexpr int kQuit = -2;

// Whether the file is still the one read: whatever was written to it since
// would be lost with the rename.
bool unchanged(const std::string& path, const struct stat& read) {
  struct stat now;
  if (::lstat(path.c_str(), &now) != 0) return false;
  return now.st_dev == read.st_dev && now.st_ino == read.st_ino && now.st_size == read.st_size &&
         now.st_mtim.tv_sec == read.st_mtim.tv_sec && now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
}

}  // namespace

std::vector<common::Result<void>> Batch::commit(DirectorySyncs& syncs) {
  std::map<dev_t, int> sync_errors;
  for (const auto& [dev, fd] : sync_fds_) {
    if (retry([&] { return ::syncfs(fd); }) != 0) sync_errors.emplace(dev, errno);
    ::close(fd);
  }
  sync_fds_.clear();
  // Each file's rename, its error number or 0. Renames into one directory
  // wait for one another, so those of many directories go to workers, a
  // directory each.
  std::vector<int> errors(staged_.size(), 0);
  const auto rename_one = [&](std::size_t i) {
    const Staged& s = staged_[i];
    if (auto it = sync_errors.find(s.dev); it != sync_errors.end()) {
      errors[i] = it->second;
      return;
    }
    if (QuitSignals::noted()) {
      errors[i] = kQuit;
      return;
    }
    if (!unchanged(s.path, s.read)) {
      errors[i] = kChanged;
      return;
    }
    KLOG_DEBUG(kTarget, "Moving {} to {}", s.temp, s.path);
    if (::rename(s.temp.c_str(), s.path.c_str()) != 0) errors[i] = errno;
  };
  std::vector<std::vector<std::size_t>> groups;
  if (!logging_steps() && staged_.size() >= kParallelRenames) {
    std::map<std::string_view, std::size_t> group_of;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
      auto [at, fresh] = group_of.try_emplace(staged_[i].dir, groups.size());
      if (fresh) groups.emplace_back();
      groups[at->second].push_back(i);
    }
  }
  if (groups.size() >= 2) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t g; (g = next.fetch_add(1)) < groups.size();)
        for (std::size_t i : groups[g]) rename_one(i);
    };
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    common::run_on_threads(std::min({cores, kMostRenamers, groups.size()}), work);
  } else {
    for (std::size_t i = 0; i < staged_.size(); ++i) rename_one(i);
  }
  std::vector<common::Result<void>> results;
  results.reserve(staged_.size());
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    const Staged& s = staged_[i];
    if (errors[i] != 0) {
      ::unlink(s.temp.c_str());
      if (errors[i] == kChanged) {
        results.push_back(
            common::fail(fmt::format("{} changed since it was read; not written", s.path)));
      } else if (errors[i] == kQuit) {
        results.push_back(common::fail("interrupted"));
      } else {
        results.push_back(common::fail(common::Error::os(errors[i])));
      }
      continue;
    }
    // The rename is only durable once the directory is.
    syncs.add(s.dir);
    results.emplace_back();
  }
  staged_.clear();
  targets_.clear();
  bytes_ = 0;
  return results;
}

}  // namespace replace
