#include "replace/perform.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/file.h"
#include "common/thread.h"
#include "common/utf8.h"
#include "encoding/choose.h"
#include "encoding/codec.h"
#include "logger/logger.h"
#include "model/replacement/replacement.h"
#include "replace/edits.h"
#include "replace/quit.h"
#include "replace/write_file.h"

namespace replace {
namespace {

using ui::line::item::Item;
using ui::line::item::ItemKind;

constexpr const char* kTarget = "kes::replace";

struct FileWork {
  rg::de::DataView path;
  std::vector<const Item*> items;
  bool binary = false;
};

struct PathHash {
  std::size_t operator()(const rg::de::DataView& d) const {
    return std::hash<std::string_view>()(d.value) ^ static_cast<std::size_t>(d.kind);
  }
};

// Files in the order of their first item, so reports come in list order.
std::vector<FileWork> group_by_file(const ui::line::item::ItemList& items) {
  std::vector<FileWork> files;
  std::unordered_map<rg::de::DataView, std::size_t, PathHash> index;
  // A file's items come together: the last one's slot is looked up once.
  rg::de::DataView last_path;
  std::size_t last = std::size_t(-1);
  auto slot = [&](const rg::de::DataView& path) -> FileWork& {
    if (last != std::size_t(-1) && path == last_path) return files[last];
    auto [it, fresh] = index.try_emplace(path, files.size());
    if (fresh) files.push_back(FileWork{path, {}, false});
    last_path = path;
    last = it->second;
    return files[last];
  };
  for (const Item& item : items) {
    if (item.kind == ItemKind::Match) {
      slot(item.path()).items.push_back(&item);
    } else if (item.kind == ItemKind::End) {
      if (item.binary_offset()) slot(item.path()).binary = true;
    }
  }
  return files;
}

// One file reached through several paths (a link and its target, a tree
// searched with -L) is rewritten once, with the matches of all of them:
// otherwise the second rewrite would read the first one's result and find
// its matches gone. Hard links are other paths of the file's contents
// only: each is rewritten, as a rename splits them.
void merge_paths_to_one_file(std::vector<FileWork>& files) {
  struct Seen {
    std::size_t index;
    std::string real;  // resolved once a second path of the inode comes
  };
  std::map<std::pair<dev_t, ino_t>, std::vector<Seen>> seen;
  std::vector<FileWork> kept;
  kept.reserve(files.size());
  const auto real_path = [](const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
  };
  for (FileWork& file : files) {
    const std::string path = file.path.to_vec();
    struct stat st;
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
      kept.push_back(std::move(file));
      continue;
    }
    std::vector<Seen>& same = seen[{st.st_dev, st.st_ino}];
    std::string real;
    if (!same.empty()) {
      real = real_path(path);
      for (Seen& s : same) {
        if (s.real.empty()) s.real = real_path(kept[s.index].path.to_vec());
      }
    }
    auto first =
        std::ranges::find_if(same, [&](const Seen& s) { return !real.empty() && s.real == real; });
    if (first == same.end()) {
      same.push_back(Seen{kept.size(), std::move(real)});
      kept.push_back(std::move(file));
      continue;
    }
    FileWork& into = kept[first->index];
    into.items.insert(into.items.end(), file.items.begin(), file.items.end());
    into.binary = into.binary || file.binary;
  }
  files = std::move(kept);
}

std::string binary_skipped(const FileWork& file) { return fmt::format("Skipped binary file: {}", file.path); }

bool any_selected(const FileWork& file) {
  for (const Item* item : file.items) {
    for (const auto& sub : item->sub_items()) {
      if (sub.selected) return true;
    }
  }
  return false;
}

// What the files' rewrites reuse, so that a run over many files does not
// map fresh memory for each.
struct Buffers {
  std::string bytes;
  std::string replaced;
  std::string encoded;
  std::vector<Edit> edits;
  std::vector<model::replacement::Range> ranges;
};

// The file a path names, through any symbolic links, so that a link keeps
// pointing at the rewritten file; and the file opened for reading.
struct Opened {
  std::string path;
  int fd;
};

common::Result<Opened> open_resolved(const std::string& path) {
  // Links above the last component are followed by the kernel alike for
  // the read and the rename; only a link at the end needs replacing.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(path.c_str(), kFlags | O_NOFOLLOW);
  if (fd >= 0) return Opened{path, fd};
  if (errno != ELOOP) return common::fail(common::Error::os(errno));
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return common::fail(common::Error::os(errno));
  const int target = ::open(real.get(), kFlags);
  if (target < 0) return common::fail(common::Error::os(errno));
  return Opened{std::string(real.get()), target};
}

// The file's status, or the error that closed `fd`.
common::Result<struct stat> status_of_regular(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return common::fail(common::Error::os(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return common::fail(fmt::format("{} is not a regular file", common::lossy_utf8(path)));
  }
  return st;
}

// Its bytes go to `bytes`. Closes `fd`.
common::Result<void> read_regular(int fd, const struct stat& st, std::string& bytes) {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
  auto read = common::read_all_into(fd, bytes, SIZE_MAX, true);
  ::close(fd);
  if (!read) return std::unexpected(read.error());
  return {};
}

// Reports of the files in list order. While files wait in the batch, the
// reports after them wait too; committing tells each in its place.
class Outcomes {
 public:
  explicit Outcomes(std::FILE* err) : err_(err) {}

  Batch& batch() { return batch_; }
  bool failed() const { return failed_; }

  // After each file staged or added to the batch: its notes follow it.
  void staged(const FileWork& file) {
    queue_.push_back(Entry{true, {}, false, shown(file)});
    for (std::string& w : batch_.take_warnings())
      queue_.push_back(Entry{false, std::move(w), false, {}});
  }
  // Each failure names its file, so a user of thousands can tell which.
  void failure(const FileWork& file, const std::string& message) {
    report(failure_line(shown(file), message), true);
  }
  void skipped(const std::string& message) { report(message, false); }

  void commit() {
    auto results = batch_.commit(syncs_);
    // The process ends by the signal: nothing more is told.
    if (QuitSignals::noted()) {
      queue_.clear();
      return;
    }
    std::size_t next = 0;
    for (const Entry& e : queue_) {
      if (!e.staged) {
        tell(e.message, e.failure);
      } else if (const auto& r = results[next++]; !r) {
        tell(failure_line(e.path, r.error().outermost()), true);
      }
    }
    queue_.clear();
  }

  // Removes every temporary not yet renamed.
  void abandon() {
    batch_.abandon();
    queue_.clear();
  }

  // Commits what is left and syncs the directories renamed into.
  void finish() {
    commit();
    if (auto synced = syncs_.sync_all(); !synced) {
      failed_ = true;
      KLOG_WARN(kTarget, "{}", synced.error().outermost());
      fmt::print(err_, "{}\n", synced.error().outermost());
    }
  }

 private:
  struct Entry {
    bool staged;
    std::string message;
    bool failure;
    std::string path;  // staged
  };

  static std::string shown(const FileWork& file) {
    std::string out;
    for (char c : fmt::format("{}", file.path))
      out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
  }
  static std::string failure_line(const std::string& path, const std::string& message) {
    return fmt::format("{}: Failed to make all replacements: {}", path, message);
  }

  void report(const std::string& message, bool failure) {
    if (batch_.size() == 0) {
      tell(message, failure);
    } else {
      queue_.push_back(Entry{false, message, failure, {}});
    }
  }
  void tell(const std::string& message, bool failure) {
    if (failure) failed_ = true;
    KLOG_WARN(kTarget, "{}", message);
    fmt::print(err_, "{}\n", message);
  }

  std::FILE* err_;
  Batch batch_;
  DirectorySyncs syncs_;
  std::vector<Entry> queue_;
  bool failed_ = false;
};

std::string optional_bytes(const std::optional<encoding::Bom>& bom) {
  if (!bom) return "None";
  std::string out = "Some([";
  for (unsigned char c : encoding::bom_bytes(*bom)) {
    out += fmt::format("{}{}", out.size() > 6 ? ", " : "", unsigned{c});
  }
  return out + "])";
}

// A file to rewrite, opened for reading: the file its path names, through
// a link at the end.
struct Target {
  std::string path;
  struct stat st;
  int fd;
};

common::Result<Target> open_target(const std::string& raw_path, const std::string& shown) {
  // Only a hand-made results file can hold one; the system would cut the
  // name there and open another file.
  if (raw_path.find('\0') != std::string::npos) {
    std::string named;
    for (char c : shown) named += c == '\0' ? std::string("\\0") : std::string(1, c);
    return common::fail(fmt::format("{} holds a NUL byte and names no file", named));
  }
  auto opened = open_resolved(raw_path);
  if (!opened) return std::unexpected(opened.error());
  auto st = status_of_regular(opened->fd, opened->path);
  if (!st) return std::unexpected(st.error());
  return Target{std::move(opened->path), *st, opened->fd};
}

// The new contents: the byte-order mark, then the body.
struct NewContents {
  std::string_view head;
  std::string_view body;  // in `buffers`
};

// Reads the target (closing it) and works out its new contents.
common::Result<NewContents> rewrite(const FileWork& file, const Target& target, const std::string& shown,
                                    const model::replacement::ReplacementCriteria& criteria,
                                    const encoding::Encoding* user, Buffers& buffers) {
  std::vector<Edit>& edits = buffers.edits;
  if (auto read = read_regular(target.fd, target.st, buffers.bytes); !read) return std::unexpected(read.error());
  const std::string& bytes = buffers.bytes;

  const auto chosen = encoding::choose_encoding(bytes, user);
  KLOG_DEBUG(kTarget, "BOM: {} ({})",
             chosen.bom ? fmt::format("Some({})", encoding::bom_name(*chosen.bom)) : "None",
             optional_bytes(chosen.bom));
  KLOG_DEBUG(kTarget, "Encoder: {}", chosen.encoding->name);
  const std::string_view head = chosen.bom ? encoding::bom_bytes(*chosen.bom) : "";
  const std::string_view body = std::string_view(bytes).substr(head.size());

  KLOG_TRACE(kTarget, "Decoding file");
  std::string decoded, encoded_again;
  auto text = encoding::decode_view(body, *chosen.encoding, decoded);
  // rg read such a file's bytes as they are: only the same encoding named
  // to both puts rg's offsets and ours on one text.
  const auto pass_encoding = [&](std::string_view message) {
    return fmt::format("{}; rg searched the bytes of {} undecoded: pass its encoding with -E",
                       message, shown);
  };
  if (!text) {
    const std::string message = fmt::format("Failed to decode file: {}", text.error().outermost());
    return common::fail(chosen.by == encoding::Chosen::By::Fallback ? pass_encoding(message)
                                                                    : message);
  }
  // Only a file that reads back to the same bytes can be rewritten without
  // touching anything but the matches.
  auto again = encoding::encode_view(*text, *chosen.encoding, encoded_again);
  if (!again || *again != body) {
    return common::fail(fmt::format("{} does not encode back to its own bytes in {}; not written",
                                    shown, chosen.encoding->name));
  }

  encoded_again = std::string();
  auto collected = collect_edits(file.items, *text, shown, edits);
  if (!collected) {
    if (chosen.by != encoding::Chosen::By::Detector) return std::unexpected(collected.error());
    return common::fail(
        fmt::format("{}; it reads as {}, but rg searched its bytes undecoded: pass "
                    "-E {} to replace in it",
                    collected.error().outermost(), chosen.encoding->name, chosen.encoding->name));
  }

  if (criteria.rg_expansions) {
    for (Edit& e : edits) {
      auto it = criteria.rg_expansions->find(e.sub);
      if (it == criteria.rg_expansions->end()) {
        return common::fail(
            fmt::format("Missing capture expansion for range {}..{} in {}", e.start, e.end, shown));
      }
      e.replacement = it->second;
    }
  } else if (criteria.capture_matcher) {
    std::vector<model::replacement::Range>& ranges = buffers.ranges;
    ranges.clear();
    for (const Edit& e : edits) ranges.push_back({e.start, e.end});
    auto expanded = model::replacement::expand_sorted_captures(
        *criteria.capture_matcher, *text, ranges, criteria.replacement,
        [&](std::size_t i) -> std::string& { return edits[i].replacement; });
    if (!expanded) return common::fail(expanded.error().outermost());
  } else {
    for (Edit& e : edits) {
      auto r = model::replacement::replacement_text(nullptr, e.matched, 0, e.matched.size(),
                                                    criteria.replacement, e.replacement);
      if (!r) return common::fail(r.error().outermost());
    }
  }
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = (edits)[i];
    if (!common::is_valid_utf8(e.replacement)) {
      return common::fail("replacement is not valid UTF-8");
    }
    KLOG_DEBUG(kTarget, "Replacement - reported line: {}, removed: \"{}\", added: \"{}\"",
               e.line_number ? fmt::format("Some({})", *e.line_number) : "None", e.matched,
               e.replacement);
  }
  std::string& replaced = buffers.replaced;
  apply_edits(*text, edits, replaced);

  KLOG_TRACE(kTarget, "Re-encoding file");
  auto encoded = encoding::encode_view(replaced, *chosen.encoding, buffers.encoded);
  if (!encoded) {
    return common::fail(
        fmt::format("Failed to encode replaced string: {}", encoded.error().outermost()));
  }
  return NewContents{head, *encoded};
}

common::Result<void> replace_in_file(const FileWork& file,
                                     const model::replacement::ReplacementCriteria& criteria,
                                     const encoding::Encoding* user, Outcomes& outcomes,
                                     Buffers& buffers) {
  const std::string raw_path = file.path.to_vec();
  const std::string shown = file.path.to_string_lossy();
  KLOG_DEBUG(kTarget, "File: {} (item count: {})", shown, file.items.size());
  auto target = open_target(raw_path, shown);
  if (!target) return std::unexpected(target.error());
  // A second path to a file still waiting in the batch must read what was
  // written there: the batch goes in place, and the file is opened anew.
  if (outcomes.batch().holds(target->st.st_dev, target->st.st_ino)) {
    ::close(target->fd);
    outcomes.commit();
    target = open_target(raw_path, shown);
    if (!target) return std::unexpected(target.error());
  }
  auto contents = rewrite(file, *target, shown, criteria, user, buffers);
  if (!contents) return std::unexpected(contents.error());
  auto staged = outcomes.batch().stage(target->path, target->st, contents->head, contents->body);
  if (staged) outcomes.staged(file);
  return staged;
}

// What a worker made of one file of a window.
struct Done {
  enum class Kind { Untouched, Skipped, Failed, Written, InOrder } kind = Kind::Untouched;
  std::string message;  // Skipped, Failed
  struct stat st{};     // Written: the target's
  Written written;
};

// Windows of this many files are worked on at once, while the batch waits.
// With the batch, bounds what a kill leaves behind.
constexpr std::size_t kWindow = 512;
std::atomic<std::size_t> g_parallel_files{64};
constexpr std::size_t kMostWorkers = 8;

// Every file of `files`, in order, with the result of one file after
// another provided no two paths of a window name one file (the first such
// path ends the window and goes the one-by-one way) and each temporary lies
// on a file system watched before any was written.
class Windows {
 public:
  Windows(std::span<const FileWork> files, const model::replacement::ReplacementCriteria& criteria,
          const encoding::Encoding* user, Outcomes& outcomes)
      : files_(files), criteria_(criteria), user_(user), outcomes_(outcomes) {}

  void run() {
    for (std::size_t first = 0; first < files_.size() && !QuitSignals::noted();) {
      first = window(first);
    }
  }

 private:
  // Works on the window from `first`; where the next one starts.
  std::size_t window(std::size_t first) {
    const std::size_t end = std::min(files_.size(), first + kWindow);
    // Files are created one at a time in a directory, so each worker takes
    // the files of one directory after another.
    const std::vector<std::vector<std::size_t>> groups = watch(first, end);
    std::vector<Done> done(end - first);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      Buffers buffers;
      for (std::size_t g; (g = next.fetch_add(1)) < groups.size();)
        for (std::size_t i : groups[g])
          if (!QuitSignals::noted()) done[i - first] = prepare(files_[i], buffers);
    };
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    common::run_on_threads(std::min({cores, kMostWorkers, groups.size()}), work);
    if (QuitSignals::noted()) {
      for (const Done& d : done)
        if (d.kind == Done::Kind::Written) Batch::discard(d.written);
      return end;
    }

    Buffers buffers;
    for (std::size_t i = first; i < end; ++i) {
      Done& d = done[i - first];
      if (d.kind == Done::Kind::Written && outcomes_.batch().holds(d.st.st_dev, d.st.st_ino)) {
        Batch::discard(d.written);
        d.kind = Done::Kind::InOrder;
      }
      switch (d.kind) {
        case Done::Kind::Untouched: break;
        case Done::Kind::Skipped: outcomes_.skipped(d.message); break;
        case Done::Kind::Failed:
          outcomes_.failure(files_[i], d.message);
          break;
        case Done::Kind::Written:
          outcomes_.batch().add(std::move(d.written), d.st);
          outcomes_.staged(files_[i]);
          break;
        case Done::Kind::InOrder:
          // The rest was read before this file's turn: it is done again.
          for (std::size_t j = i + 1; j < end; ++j)
            if (done[j - first].kind == Done::Kind::Written) Batch::discard(done[j - first].written);
          if (auto r = replace_in_file(files_[i], criteria_, user_, outcomes_, buffers); !r)
            outcomes_.failure(files_[i], r.error().outermost());
          if (outcomes_.batch().full()) outcomes_.commit();
          return i + 1;
      }
    }
    if (outcomes_.batch().full()) outcomes_.commit();
    return end;
  }

  // The batch watches the file system of each directory of the window, so
  // the workers' temporaries there are synced with it. The window's files
  // by directory, each directory's in order.
  std::vector<std::vector<std::size_t>> watch(std::size_t first, std::size_t end) {
    watched_.clear();
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::string, std::size_t> group_of;
    for (std::size_t i = first; i < end; ++i) {
      const std::string path = files_[i].path.to_vec();
      const std::size_t slash = path.rfind('/');
      std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
      auto [at, fresh] = group_of.try_emplace(dir, groups.size());
      if (fresh) groups.emplace_back();
      groups[at->second].push_back(i);
      if (!fresh) continue;
      auto known = devs_.find(dir);
      if (known != devs_.end() && outcomes_.batch().watching(known->second)) {
        watched_.insert(known->second);
        continue;
      }
      if (auto dev = outcomes_.batch().watch(dir)) {
        devs_.insert_or_assign(std::move(dir), *dev);
        watched_.insert(*dev);
      }
    }
    return groups;
  }

  Done prepare(const FileWork& file, Buffers& buffers) const {
    Done d;
    if (!any_selected(file)) return d;
    if (file.binary) {
      d.kind = Done::Kind::Skipped;
      d.message = binary_skipped(file);
      return d;
    }
    const auto failed = [&](const common::Error& e) {
      d.kind = Done::Kind::Failed;
      d.message = e.outermost();
      return std::move(d);
    };
    const std::string raw_path = file.path.to_vec();
    const std::string shown = file.path.to_string_lossy();
    auto target = open_target(raw_path, shown);
    if (!target) return failed(target.error());
    auto contents = rewrite(file, *target, shown, criteria_, user_, buffers);
    if (!contents) return failed(contents.error());
    auto written = write_beside(target->path, target->st, contents->head, contents->body);
    if (!written) return failed(written.error());
    if (!watched_.contains(written->dev)) {
      // On a file system nobody watched before it was written.
      Batch::discard(*written);
      d.kind = Done::Kind::InOrder;
      return d;
    }
    d.kind = Done::Kind::Written;
    d.st = target->st;
    d.written = std::move(*written);
    return d;
  }

  std::span<const FileWork> files_;
  const model::replacement::ReplacementCriteria& criteria_;
  const encoding::Encoding* user_;
  Outcomes& outcomes_;
  std::set<dev_t> watched_;                   // in the current window
  std::unordered_map<std::string, dev_t> devs_;  // by directory
};

common::Result<void> finish(Outcomes& outcomes) {
  if (QuitSignals::noted()) {
    outcomes.abandon();
    return common::fail("interrupted");
  }
  outcomes.finish();
  if (outcomes.failed()) {
    KLOG_WARN(kTarget, "Failed to perform all replacements");
    return common::fail("Failed to perform all replacements, see log");
  }
  return {};
}

}  // namespace

std::size_t set_parallel_files(std::size_t files) {
  return g_parallel_files.exchange(files, std::memory_order_relaxed);
}

common::Result<void> perform_replacements(
    const model::replacement::ReplacementCriteria& criteria, std::FILE* err) {
  KLOG_TRACE(kTarget, "--- PERFORM REPLACEMENTS ---");
  KLOG_DEBUG(kTarget, "Replacement text: \"{}\"", common::lossy_utf8(criteria.replacement));
  const encoding::Encoding* user = nullptr;
  if (criteria.encoding_label) user = encoding::lookup_label(*criteria.encoding_label);
  KLOG_DEBUG(kTarget, "User passed encoding: {}",
             rg::de::RgEncoding{user ? std::optional<std::string>(user->name) : std::nullopt});

  // Ends the process once the outcomes, and their temporaries, are gone.
  QuitSignals quit;
  Outcomes outcomes(err);
  std::vector<FileWork> files = group_by_file(criteria.items);
  merge_paths_to_one_file(files);
  if (files.size() >= g_parallel_files.load(std::memory_order_relaxed) && !logging_steps()) {
    Windows(files, criteria, user, outcomes).run();
    return finish(outcomes);
  }
  Buffers buffers;
  for (const FileWork& file : files) {
    if (QuitSignals::noted()) break;
    if (!any_selected(file)) {
      KLOG_DEBUG(kTarget, "No selected match in {}; left alone", file.path);
      continue;
    }
    if (file.binary) {
      outcomes.skipped(binary_skipped(file));
      continue;
    }
    if (auto done = replace_in_file(file, criteria, user, outcomes, buffers); !done) {
      outcomes.failure(file, done.error().outermost());
    }
    if (outcomes.batch().full()) outcomes.commit();
  }
  return finish(outcomes);
}

}  // namespace replace
