// A private directory under the temporary directory into which the two
// sides of a reviewed file (or of an opened container member) are written,
// so that the ordinary file-pair diff can open them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.h"
#include "review/types.h"

namespace review {

// TMPDIR when set, else the platform's default.
std::filesystem::path temp_directory();

// `path` split on '/' and '\\' with empty, "." and ".." pieces dropped:
// always relative, never climbing, possibly empty.
std::string contained_relative_path(std::string_view path);

// Where a file of `path` goes below its side directory. Paths git prints
// ('/' separated, no empty, "." or ".." pieces, no '\\') keep their form;
// any other path is escaped piece by piece so that no two different paths
// share a file and nothing climbs out. Empty when `path` names nothing.
std::string side_file_key(std::string_view path);

struct Workspace {
  std::filesystem::path root;

  static common::Result<Workspace> create();
  // As create, in `temp_dir` with `stamp` for the current time.
  static common::Result<Workspace> create_in(const std::filesystem::path& temp_dir, std::uint64_t stamp);

  // Writes `bytes` as the file `path` of the side directory `side`,
  // replacing what was there; returns the file's path.
  common::Result<std::filesystem::path> write(std::string_view side, std::string_view path,
                                              std::string_view bytes) const;

  // A file holding `side`: the working-tree file itself, or one written
  // into the workspace.
  common::Result<std::filesystem::path> materialize_side(const std::filesystem::path& repository_root,
                                                         const Side& side) const;

  // Deletes the directory tree; failures are ignored. Its owner calls this
  // when it is done with the files.
  void remove() const;
};

}  // namespace review
