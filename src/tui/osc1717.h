// Annotation records: invisible OSC 1717 sequences that let a terminal or a
// tool map printed lines back to the files they came from. Line numbers come
// from a zero-context git patch of the two files, run beside the tree diff.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/process.h"
#include "common/thread.h"

namespace tui::osc1717 {

// Whether the environment asks for records: OSC1717 is UTF-8 and one of its
// comma-separated items, trimmed, is exactly "V1".
bool negotiated();
// The same test on a value of OSC1717.
bool negotiated_by(std::string_view value);

// ESC "]1717;1;" kind ";" first ";" second ";" text ESC "\"; absent numbers
// are empty. Control characters and invalid UTF-8 in `text` become U+FFFD,
// so a record can never end early or act on the terminal.
std::string record(char kind, std::optional<std::uint64_t> first,
                   std::optional<std::uint64_t> second, std::string_view text);

// One hunk header's ranges, 1-based; a count left out means 1.
struct Hunk {
  std::uint64_t before_start = 0;
  std::uint64_t before_count = 0;
  std::uint64_t after_start = 0;
  std::uint64_t after_count = 0;

  // "@@ -B[,N] +A[,M] @@...", or nothing when the ranges do not parse.
  static std::optional<Hunk> parse(std::string_view header);

  friend bool operator==(const Hunk&, const Hunk&) = default;
};

class PendingPatch;

// A zero-context patch of the before text against the after text.
class Patch {
 public:
  // Starts git on the two files; nothing when it cannot be started.
  static std::optional<PendingPatch> start(const std::string& before_path,
                                           const std::string& after_path);
  // git's output; nothing for a binary difference or a malformed header.
  static std::optional<Patch> parse(std::string_view output);

  // Whether every line the patch names lies within texts of these sizes.
  bool fits(std::uint64_t before_lines, std::uint64_t after_lines) const;

  // Whether after line `n` (1-based) is added, before line `n` removed.
  bool adds(std::uint64_t n) const;
  bool removes(std::uint64_t n) const;
  // The after line a removed before line sits at, given the after size.
  std::optional<std::uint64_t> removed_at(std::uint64_t n, std::uint64_t after_lines) const;
  // The after line of a before line that the patch does not remove.
  std::uint64_t after_line_of(std::uint64_t n) const;

  const std::vector<Hunk>& hunks() const { return hunks_; }

 private:
  std::vector<Hunk> hunks_;  // without the empty ones, in output order
  // Per hunk, the sum of shifts of the hunks before it and its own.
  std::vector<std::int64_t> shift_through_;
  // Context lines of the patch body (none with -U0), by before line.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> other_;

  // The hunks whose before or after range holds `n`.
  const Hunk* removing(std::uint64_t n) const;
};

// A git child whose output becomes a Patch. It is read on a thread of its
// own, so git never stalls on a full pipe while the diff runs.
class PendingPatch {
 public:
  // Waits for git; nothing when it failed, exited other than 0 or 1, or
  // reported a binary difference.
  std::optional<Patch> finish() &&;

 private:
  friend class Patch;
  explicit PendingPatch(common::JoinHandle<common::Result<common::ProcessOutput>> child)
      : child_(std::move(child)) {}
  common::JoinHandle<common::Result<common::ProcessOutput>> child_;
};

// The git command line and environment changes of a patch.
common::Command patch_command(const std::string& before_path, const std::string& after_path);

// What one printed section needs to annotate its lines.
struct SectionRecords {
  std::string_view text;         // the path the records name
  const Patch* patch = nullptr;  // null when there is none or it does not fit
  std::uint64_t before_lines = 0;
  std::uint64_t after_lines = 0;
  bool shows_after = false;

  // The record of the section's line `index` (0-based), or nothing.
  std::optional<std::string> content(std::size_t index) const;
  // The "h" record of a row introducing after line `n` (1-based): only in
  // a section of the after text with a patch, and only for a line it has.
  std::optional<std::string> heading(std::uint64_t n) const;
  // Whether the patch changes the section's line `index` (0-based).
  bool lists(std::size_t index) const;
};

// The annotation of one run: the path its records name and the patch, kept
// only when it fits both texts.
class Annotation {
 public:
  Annotation(std::string tag_path, std::optional<Patch> patch, std::uint64_t before_lines,
             std::uint64_t after_lines);

  const std::string& tag_path() const { return tag_path_; }
  std::string file_record() const;
  const Patch* patch() const { return patch_ ? &*patch_ : nullptr; }
  SectionRecords section(bool shows_after) const;

 private:
  std::string tag_path_;
  std::optional<Patch> patch_;
  std::uint64_t before_lines_, after_lines_;
};

// Lines of a text for the records: line feeds, plus one for an unterminated
// last line; an empty text has none.
std::uint64_t line_count(std::string_view text);

}  // namespace tui::osc1717
