/*
 * Creates a process-specific directory and writes the sides of a reviewed file into it. A side is
 * resolved to a working-tree path, an empty placeholder or the output of git show; the last two go
 * through one write method that turns the path into a key below a side directory, clears the
 * target and creates the file anew. The key keeps distinct paths apart, while side names are
 * merely reduced to pieces that cannot climb. Errors travel back as results, except in removal,
 * which drops them.
 */
#include "review/workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "review/git.h"

namespace review {
namespace {

namespace fs = std::filesystem;

template <class F>
void for_each_piece(std::string_view path, F&& f) {
  std::size_t start = 0;
  // Running one step past the end delivers the last piece, which is empty for an empty path or one
  // ending in a separator.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      f(path.substr(start, i - start));
      start = i + 1;
    }
  }
}

bool is_normal_piece(std::string_view piece) { return !piece.empty() && piece != "." && piece != ".."; }

bool is_git_form(std::string_view path) {
  // The length 3 makes the NUL part of the search set; without it the literal would end before it.
  // Excluding % keeps a name such as a%5Cb from meeting the escaped form of a\b.
  if (path.find_first_of(std::string_view("\\%\0", 3)) != std::string_view::npos) return false;
  bool normal = true;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      normal = normal && is_normal_piece(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return normal;
}

// Escaped pieces hold a '%' and git-form paths none, so the two never meet.
std::string escape_piece(std::string_view piece) {
  // An empty piece cannot clash with a literal %, which becomes %25.
  if (piece.empty()) return "%";
  if (piece == ".") return "%2E";
  if (piece == "..") return "%2E%2E";
  std::string out;
  for (char c : piece) {
    if (c == '%' || c == '\\' || c == '\0') {
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

// Side directory of a revision: "index" for the index, else the revision
// with every character but ASCII letters and digits made '_'.
std::string revision_directory(std::string_view rev) {
  if (rev.empty()) return "index";
  std::string out;
  for (std::size_t i = 0; i < rev.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(rev[i]);
    if (c < 0x80 && std::isalnum(c)) {
      out += static_cast<char>(c);
    } else if ((c & 0xC0) != 0x80) {
      out += '_';  // one per character, not per byte
    }
  }
  return out;
}

common::Result<void> write_new_file(const fs::path& target, std::string_view bytes) {
  // O_EXCL makes the open fail if anything, even a dangling link, stands at the target, so the
  // caller has to clear it first.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return common::fail(common::Error::last_os(fmt::format("cannot write {}", target.string())));
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the cause is saved first.
      int err = errno;
      ::close(fd);
      return common::fail_os(fmt::format("cannot write {}", target.string()), err);
    }
    // write may take fewer bytes than offered; the rest goes round again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return common::fail(common::Error::last_os(fmt::format("cannot write {}", target.string())));
  return {};
}

}  // namespace

fs::path temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  if (dir && *dir) return dir;
#ifdef __ANDROID__
  return "/data/local/tmp";
#else
  return "/tmp";
#endif
}

std::string contained_relative_path(std::string_view path) {
  std::string out;
  for_each_piece(path, [&](std::string_view piece) {
    if (!is_normal_piece(piece)) return;
    if (!out.empty()) out += '/';
    out += piece;
  });
  return out;
}

std::string side_file_key(std::string_view path) {
  if (contained_relative_path(path).empty()) return "";
  if (is_git_form(path)) return std::string(path);
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      // Once a separator has been passed, start is above 0, even after an empty first piece: /etc
      // gives % and then /etc.
      if (start > 0) out += '/';
      out += escape_piece(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

common::Result<Workspace> Workspace::create() {
  using namespace std::chrono;
  auto since_epoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return create_in(temp_directory(), since_epoch > 0 ? static_cast<std::uint64_t>(since_epoch) : 0);
}

common::Result<Workspace> Workspace::create_in(const fs::path& temp_dir, std::uint64_t stamp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path dir = temp_dir / fmt::format("veltrane-review-{}-{}-{}", ::getpid(), stamp, attempt);
    // mkdir both tests and claims the name in one step, so two creators cannot share a directory;
    // a taken name leads to the next attempt number, while other errors end the search.
    if (::mkdir(dir.c_str(), 0700) == 0) return Workspace{dir};
    if (errno != EEXIST) return common::fail(common::Error::last_os(fmt::format("cannot create {}", dir.string())));
  }
  return common::fail(fmt::format("cannot create a review directory under {}: every name tried already exists",
                                  temp_dir.string()));
}

common::Result<fs::path> Workspace::write(std::string_view side, std::string_view path,
                                          std::string_view bytes) const {
  std::string side_dir = contained_relative_path(side);
  std::string key = side_file_key(path);
  fs::path target = side_dir.empty() ? root / key : root / side_dir / key;
  auto inside = target.lexically_relative(root);
  if (key.empty() || inside.empty() || *inside.begin() == "..") {
    return common::fail(fmt::format("refusing to write {} outside the review workspace", quote(path)));
  }

  fs::path parent = target.parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return common::fail(common::Error::os(fmt::format("cannot create {}", parent.string()), ec.value()));

  struct stat st;
  // lstat sees a link itself, dangling or not, where stat would follow it; remove then deletes the
  // link and not what it points to. A non-empty directory makes remove fail.
  if (::lstat(target.c_str(), &st) == 0) {
    fs::remove(target, ec);
    if (ec) return common::fail(common::Error::os(fmt::format("cannot replace {}", target.string()), ec.value()));
  }
  if (auto written = write_new_file(target, bytes); !written) return common::fail(std::move(written.error()));
  return target;
}

common::Result<fs::path> Workspace::materialize_side(const fs::path& repository_root, const Side& side) const {
  // The repository's own file is handed out, not a copy, so writing to it would change the working
  // tree.
  if (const auto* disk = std::get_if<OnDisk>(&side)) return repository_root / disk->path;
  if (const auto* absent = std::get_if<Absent>(&side)) return write("absent", absent->path, "");
  const auto& at = std::get<AtRevision>(side);
  // The index is named by its stage 0: ":1:x" would mean stage 1 of "x",
  // not the staged file "1:x".
  std::string object = at.rev.empty() ? fmt::format(":0:{}", at.path) : fmt::format("{}:{}", at.rev, at.path);
  // Fetching comes before writing, so a failed git show leaves the workspace untouched.
  auto bytes = git(repository_root, {"show", object});
  if (!bytes) return common::fail(std::move(bytes.error()));
  return write(revision_directory(at.rev), at.path, *bytes);
}

void Workspace::remove() const {
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace review
