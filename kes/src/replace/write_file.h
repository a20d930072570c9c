// Putting new contents in place of a file in one step: a temporary file
// beside it, synced, renamed over it, the directory synced.
#pragma once

#include <sys/stat.h>

#include <set>
#include <string>
#include <string_view>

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

// `path` names a regular file (links already resolved) whose status is
// `st`. Its mode, and its owner and group where the process may set them,
// and its security.* extended attributes pass to the new file. The data is
// synced before the rename; the directory goes to `syncs`. Nothing is left
// behind on failure.
common::Result<void> write_atomically(const std::string& path, const struct stat& st,
                                      std::string_view head, std::string_view body,
                                      DirectorySyncs& syncs);

}  // namespace replace
