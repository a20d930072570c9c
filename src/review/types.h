// What a review is made of: change sets, changed files, commits and the
// sides of a file that the viewer diffs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace review {

struct WorkingTree {
  bool operator==(const WorkingTree&) const = default;
};
struct Staged {
  bool operator==(const Staged&) const = default;
};
struct CommitSet {
  std::string hash;  // full object name
  bool operator==(const CommitSet&) const = default;
};
using ChangeSet = std::variant<WorkingTree, Staged, CommitSet>;

enum class FileStatus : std::uint8_t {
  Added,
  Modified,
  Deleted,
  Renamed,
  Copied,
  TypeChanged,
  Unmerged,
  Untracked,
  Unknown,
};

// By the letter git prints for a status; any letter it does not name is
// Unknown.
FileStatus status_from_letter(char letter);

struct ChangedFile {
  FileStatus status = FileStatus::Unknown;
  std::string path;                     // repository-relative, '/' separated
  std::optional<std::string> old_path;  // source of a rename or copy
  bool operator==(const ChangedFile&) const = default;
};

struct ReviewTarget {
  ChangeSet set;
  ChangedFile file;
  bool operator==(const ReviewTarget&) const = default;
};

struct Commit {
  std::string hash;
  std::string short_hash;
  std::string author;
  std::string date;
  std::string subject;
  std::vector<ChangedFile> files;  // filled by the loader
  bool operator==(const Commit&) const = default;
};

struct Review {
  std::filesystem::path root;
  std::vector<ChangedFile> working_tree;  // unstaged changes and untracked files
  std::vector<ChangedFile> staged;
  std::vector<Commit> commits;  // newest first
  bool operator==(const Review&) const = default;
};

// One side of a reviewed file.
struct AtRevision {
  std::string rev;  // empty: the index
  std::string path;
  bool operator==(const AtRevision&) const = default;
};
struct OnDisk {
  std::string path;
  bool operator==(const OnDisk&) const = default;
};
struct Absent {
  std::string path;
  bool operator==(const Absent&) const = default;
};
using Side = std::variant<AtRevision, OnDisk, Absent>;

// Text in double quotes with quotes, backslashes and control characters
// escaped, as paths are shown in messages.
std::string quote(std::string_view text);

// Debugging forms for diagnostics only: the type or variant name, then the
// fields with their values in braces.
std::string debug_form(FileStatus status);
std::string debug_form(const ChangeSet& set);
std::string debug_form(const ChangedFile& file);
std::string debug_form(const ReviewTarget& target);
std::string debug_form(const Commit& commit);
std::string debug_form(const Review& review);
std::string debug_form(const Side& side);

}  // namespace review
