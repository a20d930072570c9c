#include "replace/write_file.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <optional>
#include <random>
#include <vector>

#include "logger/logger.h"

namespace replace {
namespace {

constexpr const char* kTarget = "kes::replace";
constexpr std::size_t kMaxFiles = 1000;
constexpr std::size_t kMaxBytes = 64 << 20;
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

// Only the security namespace: it carries labels that decide who may read
// the file, which a plain rewrite must not drop.
void copy_security_xattrs(const std::string& from, int to) {
  const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size));
  const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
  if (got <= 0) return;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    if (!name.starts_with("security.")) continue;
    const ssize_t vsize = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (vsize < 0) continue;
    std::vector<char> value(static_cast<std::size_t>(vsize));
    const ssize_t vgot = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (vgot < 0) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(vgot), 0) != 0) {
      KLOG_WARN(kTarget, "Could not copy {} to the new file: {}", name, std::strerror(errno));
    }
  }
}

}  // namespace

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

common::Result<void> Batch::stage(const std::string& path, const struct stat& st,
                                  std::string_view head, std::string_view body) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path == "/" || (slash != std::string::npos && slash + 1 == path.size())) {
    return common::fail(fmt::format("Failed to get parent directory for file: {}", path));
  }
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);


  // One engine for the run: opening the system's source per file costs
  // more than the rest of a small file's rewrite.
  static std::random_device device;
  static std::mt19937_64 random(device());
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string temp;
  Fd fd;
  for (unsigned attempt = 0;; ++attempt) {
    if (attempt == 65536) return common::fail("too many temporary files exist");
    if (attempt == 3) random.seed(device());
    temp = dir + "/.tmp";
    for (int i = 0; i < 6; ++i) temp += kAlphabet[pick(random)];
    const int made =
        ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (made >= 0) {
      fd.reset(made);
      break;
    }
    if (errno != EEXIST) return common::fail(common::Error::os(errno));
  }
  KLOG_DEBUG(kTarget, "Creating temporary file: {}", temp);

  struct stat temp_st;
  auto fill = [&]() -> common::Result<void> {
    if (::fstat(fd.get(), &temp_st) != 0) return common::fail(common::Error::os(errno));
    // Owner first: a change of owner clears the set-id bits. Most files
    // already have the owner and group a new file gets.
    if ((temp_st.st_uid != st.st_uid || temp_st.st_gid != st.st_gid) &&
        retry([&] { return ::fchown(fd.get(), st.st_uid, st.st_gid); }) != 0) {
      retry([&] { return ::fchown(fd.get(), static_cast<uid_t>(-1), st.st_gid); });
    }
    if (retry([&] { return ::fchmod(fd.get(), st.st_mode & 07777); }) != 0) {
      return common::fail(common::Error::os(errno));
    }
    copy_security_xattrs(path, fd.get());
    if (!head.empty()) {
      KLOG_DEBUG(kTarget, "Writing BOM: {}", byte_list(head));
      if (auto w = write_all(fd.get(), head); !w) return w;
    }
    KLOG_DEBUG(kTarget, "Writing: {}", temp);
    if (auto w = write_all(fd.get(), body); !w) return w;
    if (!sync_fds_.contains(temp_st.st_dev)) {
      sync_fds_.emplace(temp_st.st_dev, fd.release());
    } else if (::close(fd.release()) != 0) {
      return common::fail(common::Error::os(errno));
    }
    return {};
  };
  if (auto done = fill(); !done) {
    ::unlink(temp.c_str());
    return done;
  }
  staged_.push_back(Staged{std::move(dir), std::move(temp), path, temp_st.st_dev});
  targets_.insert({st.st_dev, st.st_ino});
  bytes_ += head.size() + body.size();
  return {};
}

std::vector<common::Result<void>> Batch::commit(DirectorySyncs& syncs) {
  std::map<dev_t, int> sync_errors;
  for (const auto& [dev, fd] : sync_fds_) {
    if (retry([&] { return ::syncfs(fd); }) != 0) sync_errors.emplace(dev, errno);
    ::close(fd);
  }
  sync_fds_.clear();
  std::vector<common::Result<void>> results;
  results.reserve(staged_.size());
  for (const Staged& s : staged_) {
    int err = 0;
    if (auto it = sync_errors.find(s.dev); it != sync_errors.end()) {
      err = it->second;
    } else {
      KLOG_DEBUG(kTarget, "Moving {} to {}", s.temp, s.path);
      if (::rename(s.temp.c_str(), s.path.c_str()) != 0) err = errno;
    }
    if (err != 0) {
      ::unlink(s.temp.c_str());
      results.push_back(common::fail(common::Error::os(err)));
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
