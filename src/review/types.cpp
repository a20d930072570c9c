/*
 * Maps git status letters to FileStatus and renders the review types as text for messages and
 * diagnostics. The debug forms nest: a review prints its commits, a commit its files, and a file
 * its status and paths, with strings passing through the same quoting step. That step repairs
 * invalid UTF-8 first, then escapes what would break a line or a quoted value.
 */
#include "review/types.h"

#include <fmt/format.h>

#include "common/control_chars.h"
#include "common/utf8.h"

namespace review {
namespace {

template <class T, class F>
std::string list(const std::vector<T>& items, F&& form) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += form(items[i]);
  }
  return out + "]";
}

}  // namespace

std::string quote(std::string_view text) {
  // Repairing first lets the loop below rely on a 0xC2 byte being the lead of a two-byte
  // character.
  std::string valid = common::lossy_utf8(text);
  std::string out = "\"";
  for (std::size_t i = 0; i < valid.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(valid[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (common::is_ascii_control(c)) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
          // C1 controls, U+0080 to U+009F.
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(valid[++i]));
        } else {
          // Bytes of other multi-byte characters pass through one at a time; 0xC2 0xA0, a no-break
          // space, is the first pair with that lead byte not escaped.
          out += valid[i];
        }
    }
  }
  return out + "\"";
}

FileStatus status_from_letter(char letter) {
  switch (letter) {
    case 'A': return FileStatus::Added;
    case 'M': return FileStatus::Modified;
    case 'D': return FileStatus::Deleted;
    case 'R': return FileStatus::Renamed;
    case 'C': return FileStatus::Copied;
    case 'T': return FileStatus::TypeChanged;
    case 'U': return FileStatus::Unmerged;
    case '?': return FileStatus::Untracked;
    default: return FileStatus::Unknown;
  }
}

std::string debug_form(FileStatus status) {
  // Indexed by the enumerator's value, so the names must stay in the order of FileStatus; a new
  // enumerator needs a name here too.
  static constexpr const char* kNames[] = {"Added",       "Modified", "Deleted",   "Renamed", "Copied",
                                           "TypeChanged", "Unmerged", "Untracked", "Unknown"};
  return kNames[static_cast<std::size_t>(status)];
}

std::string debug_form(const ChangeSet& set) {
  if (std::holds_alternative<WorkingTree>(set)) return "WorkingTree";
  if (std::holds_alternative<Staged>(set)) return "Staged";
  // Reached for the one alternative left; adding another to ChangeSet needs a branch above, or get
  // throws.
  return fmt::format("Commit {{ hash: {} }}", quote(std::get<CommitSet>(set).hash));
}

std::string debug_form(const ChangedFile& file) {
  // A missing old path prints as bare none, while a file of that name prints in quotes.
  return fmt::format("ChangedFile {{ status: {}, path: {}, old_path: {} }}", debug_form(file.status),
                     quote(file.path), file.old_path ? quote(*file.old_path) : "none");
}

std::string debug_form(const ReviewTarget& target) {
  return fmt::format("ReviewTarget {{ set: {}, file: {} }}", debug_form(target.set), debug_form(target.file));
}

std::string debug_form(const Commit& commit) {
  return fmt::format(
      "Commit {{ hash: {}, short_hash: {}, author: {}, date: {}, subject: {}, files: {} }}", quote(commit.hash),
      quote(commit.short_hash), quote(commit.author), quote(commit.date), quote(commit.subject),
      list(commit.files, [](const ChangedFile& f) { return debug_form(f); }));
}

std::string debug_form(const Review& review) {
  auto files = [](const ChangedFile& f) { return debug_form(f); };
  return fmt::format("Review {{ root: {}, working_tree: {}, staged: {}, commits: {} }}",
                     quote(review.root.string()), list(review.working_tree, files), list(review.staged, files),
                     list(review.commits, [](const Commit& c) { return debug_form(c); }));
}

std::string debug_form(const Side& side) {
  if (const auto* r = std::get_if<AtRevision>(&side)) {
    return fmt::format("AtRevision {{ rev: {}, path: {} }}", quote(r->rev), quote(r->path));
  }
  if (const auto* d = std::get_if<OnDisk>(&side)) return fmt::format("OnDisk {{ path: {} }}", quote(d->path));
  return fmt::format("Absent {{ path: {} }}", quote(std::get<Absent>(side).path));
}

}  // namespace review
