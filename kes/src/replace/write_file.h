// Putting new contents in place of files: each in a temporary file beside
// it, the data made durable, renamed over it, the directory synced.
#pragma once

#include <sys/stat.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"

namespace replace {

// Directories whose renames still need syncing, each synced once at the
// end: a directory of many rewritten files is not synced once per file.
class DirectorySyncs {
 public:
  void add(const std::string& dir) { dirs_.insert(dir); }
  // Syncs each directory; the first failure names it.
  common::Result<void> sync_all();

 private:
  std::set<std::string> dirs_;
};

// New contents written to temporaries, put in place together. Syncing each
// temporary on its own costs a journal commit per file on a disk; one sync
// of the file system before the renames makes all of them durable at once,
// so every rename still publishes data that is on disk.
//
// A temporary written beside its target but not yet in a batch: written
// from any thread once the batch watches its directory's file system.
struct Written {
  std::string dir;
  std::string temp;  // dir/.tmpXXXXXX
  std::string path;
  dev_t dev = 0;  // the temporary's file system
  std::size_t bytes = 0;
  std::vector<std::string> warnings;  // attributes not kept, for the user
};

// As Batch::stage writes the new file, closed, outside any batch. Nothing
// is left behind on failure.
common::Result<Written> write_beside(const std::string& path, const struct stat& st, std::string_view head,
                                     std::string_view body);

// Whether the log takes each file's steps: they must then come in order,
// so files are not worked on at once.
bool logging_steps();

class Batch {
 public:
  Batch() = default;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  // Removes the temporaries of files never committed.
  ~Batch();

  // `path` names a regular file (links already resolved) whose status is
  // `st`. Its mode, its owner and group where the process may set them,
  // its access ACL (or the file fails) and every extended attribute the
  // process may set pass to the new file, which is written and closed; an
  // attribute not kept is a warning, taken with take_warnings. Nothing is
  // left behind on failure.
  common::Result<void> stage(const std::string& path, const struct stat& st,
                             std::string_view head, std::string_view body);

  // A descriptor of `dir`'s file system, unless the batch keeps one: the
  // temporaries written in `dir` from now on are synced through it.
  common::Result<dev_t> watch(const std::string& dir);
  bool watching(dev_t dev) const { return sync_fds_.contains(dev); }
  // A temporary written after its file system was watched, replacing the
  // file whose status is `st`.
  void add(Written written, const struct stat& st);
  // Removes a temporary that will not be added.
  static void discard(const Written& written);
  // Removes every staged temporary; their targets stay as they were.
  void abandon();

  // The warnings of the files staged or added since the last call.
  std::vector<std::string> take_warnings() { return std::exchange(warnings_, {}); }

  std::size_t size() const { return staged_.size(); }
  // Whether a staged file replaces this file: it must be in place before
  // the file is read again.
  bool holds(dev_t dev, ino_t ino) const;
  // Time to commit: bounds what a kill leaves behind and what one sync
  // writes.
  bool full() const;

  // Syncs, then renames each staged file over its target in staging order;
  // one result per staged file in that order. A target changed since it was
  // read (device, inode, size, modification time), or any after a quit
  // signal, is not renamed over. A failed file's temporary is removed and
  // its target left as it was. Directories renamed into go to
  // `syncs`. The batch is empty afterwards.
  std::vector<common::Result<void>> commit(DirectorySyncs& syncs);

 private:
  struct Staged {
    std::string dir;
    std::string temp;  // dir/.tmpXXXXXX
    std::string path;
    dev_t dev;  // the temporary's file system
    struct stat read;  // the target's, when it was read
  };
  std::vector<Staged> staged_;
  std::set<std::pair<dev_t, ino_t>> targets_;
  // One descriptor per file system of the batch, opened before any of its
  // data was written so that its sync reports every write error since.
  std::map<dev_t, int> sync_fds_;
  std::size_t bytes_ = 0;
  std::vector<std::string> warnings_;
};

}  // namespace replace
