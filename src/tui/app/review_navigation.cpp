/*
 * Loads the repository's changes into the review dialog and opens the chosen file as a before and
 * after pair. Each side is described by where its content comes from, written out as a file by the
 * workspace, and then loaded into the panels like an ordinary pair. Stepping to another file goes
 * through the same open path. Errors meant for the user go to the status row, while failures of
 * git or the workspace while opening a file are returned to the caller.
 */
#include <fmt/format.h>

#include "common/utf8.h"
#include "review/git.h"
#include "review/parse.h"
#include "tui/app/app.h"
#include "tui/headless/printable.h"

namespace tui::app {

namespace {

using review::FileStatus;

// Gathers three lists: the working tree (unstaged plus untracked files), the staged files and the
// latest commits. A git failure in any of these steps gives up the whole load, so a partial review
// is not shown.
common::Result<review::Review> load_review(const std::filesystem::path& root) {
  review::Review loaded;
  loaded.root = root;
  // With -z git ends paths with a NUL and does not quote them, so names with spaces or newlines
  // arrive unchanged.
  auto unstaged = review::git(root, {"diff", "--name-status", "-z"});
  if (!unstaged) return std::unexpected(std::move(unstaged.error()));
  loaded.working_tree = review::parse_name_status(*unstaged);
  auto untracked = review::git(root, {"ls-files", "--others", "--exclude-standard", "-z"});
  if (!untracked) return std::unexpected(std::move(untracked.error()));
  for (std::size_t start = 0; start < untracked->size();) {
    // Without a closing NUL, find returns npos and the minimum turns it into the end of the
    // output. For "a", NUL, "b", NUL the loop takes bytes 0 to 1, then 2 to 3, and stops at 4.
    const std::size_t end = std::min(untracked->find('\0', start), untracked->size());
    if (end > start) {
      loaded.working_tree.push_back({FileStatus::Untracked, common::lossy_utf8(untracked->substr(start, end - start)),
                                     std::nullopt});
    }
    start = end + 1;
  }
  auto staged = review::git(root, {"diff", "--cached", "--name-status", "-M", "-z"});
  if (!staged) return std::unexpected(std::move(staged.error()));
  loaded.staged = review::parse_name_status(*staged);
  // In a repository without commits HEAD does not resolve and log would fail. The test leaves the
  // commit list empty there, so the working tree and staged files can still be reviewed.
  if (review::git(root, {"rev-parse", "--verify", "--quiet", "HEAD"})) {
    auto log = review::git(root, {"log", "-z", "-n", "20", "--date=short", "--format=%H%x1f%h%x1f%an%x1f%ad%x1f%s"});
    if (!log) return std::unexpected(std::move(log.error()));
    loaded.commits = review::parse_log(*log);
    for (auto& commit : loaded.commits) {
      auto base = review::diff_base(root, commit.hash);
      if (!base) return std::unexpected(std::move(base.error()));
      auto files = review::git(root, {"diff", "--name-status", "-M", "-z", *base, commit.hash});
      if (!files) return std::unexpected(std::move(files.error()));
      commit.files = review::parse_name_status(*files);
    }
  }
  return loaded;
}

}  // namespace

void App::open_review() {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  // If the current directory cannot be read, the search for the repository starts from the
  // relative path instead.
  auto root = review::repository_root(ec ? std::filesystem::path(".") : cwd);
  if (!root) {
    status = root.error().message();
    return;
  }
  auto loaded = load_review(*root);
  if (!loaded) {
    status = loaded.error().message();
    return;
  }
  review_dialog = ReviewDialog::open(*root, std::move(*loaded));
  mode = AppMode::Review;
}

common::Result<void> App::open_review_position(ReviewPosition position) {
  if (position.index >= position.files.size()) return {};
  // A copy, because the position that owns the list is moved away below; the root and the set are
  // copied for the same reason.
  const review::ChangedFile file = position.files[position.index];
  // A renamed file is read under its old name on the before side.
  const std::string before_name = file.old_path.value_or(file.path);
  // Created on the first file opened and kept for the later ones.
  if (!review_workspace) {
    auto created = review::Workspace::create();
    if (!created) return std::unexpected(std::move(created.error()));
    review_workspace = std::make_unique<OwnedWorkspace>(std::move(*created));
  }
  const std::filesystem::path root = position.root;
  const review::ChangeSet set = position.set;
  review_position = std::move(position);

  // The defaults fit a file modified in the working tree: the index, written as an empty revision,
  // against the file on disk.
  review::Side before = review::AtRevision{"", before_name};
  review::Side after = review::OnDisk{file.path};
  const FileStatus s = file.status;
  if (std::holds_alternative<review::WorkingTree>(set)) {
    if (s == FileStatus::Added || s == FileStatus::Untracked) before = review::Absent{before_name};
    if (s == FileStatus::Deleted) after = review::Absent{file.path};
    // A file in conflict has no ordinary entry in the index, so its before side comes from HEAD.
    if (s == FileStatus::Unmerged) before = review::AtRevision{"HEAD", before_name};
  } else if (std::holds_alternative<review::Staged>(set)) {
    // Staged changes compare HEAD with the index.
    before = s == FileStatus::Added ? review::Side(review::Absent{before_name}) : review::AtRevision{"HEAD", before_name};
    after = s == FileStatus::Deleted ? review::Side(review::Absent{file.path}) : review::AtRevision{"", file.path};
  } else {
    // A commit is compared with the base that diff_base finds, the same one load_review used to
    // list its files.
    const std::string hash = std::get<review::CommitSet>(set).hash;
    auto base = review::diff_base(root, hash);
    if (!base) return std::unexpected(std::move(base.error()));
    before = s == FileStatus::Added ? review::Side(review::Absent{before_name}) : review::AtRevision{*base, before_name};
    after = s == FileStatus::Deleted ? review::Side(review::Absent{file.path}) : review::AtRevision{hash, file.path};
  }
  auto before_file = review_workspace->workspace.materialize_side(root, before);
  if (!before_file) return std::unexpected(std::move(before_file.error()));
  auto after_file = review_workspace->workspace.materialize_side(root, after);
  if (!after_file) return std::unexpected(std::move(after_file.error()));

  // Both sides are tested before either is loaded, so a binary file leaves the texts in the panels
  // as they were.
  for (const auto& f : {before_file->string(), after_file->string()}) {
    if (unshowable(f)) {
      status = fmt::format("Binary file {} - nothing to show as text", headless::printable_path(file.path));
      return {};
    }
  }
  if (auto loaded = diff_viewer.before.load_file(before_file->string()); !loaded) {
    status = loaded.error().message();
    return {};
  }
  if (auto loaded = diff_viewer.set_after_file(after_file->string()); !loaded) {
    status = loaded.error().message();
    return {};
  }
  status.reset();
  before_path = before_file->string();
  after_path = after_file->string();
  return action_tx.send(actions::StartDiff{*before_path, *after_path});
}

common::Result<void> App::step_review_file(int direction) {
  if (!review_position) return {};
  ReviewPosition next = *review_position;
  // Stepping stops at either end without wrapping. With three files, index 2 going forward fails 3
  // < 3 and nothing happens; comparing index + 1 also avoids subtracting from an empty list's
  // size.
  if (direction < 0 && next.index > 0) {
    --next.index;
  } else if (direction > 0 && next.index + 1 < next.files.size()) {
    ++next.index;
  } else {
    return {};
  }
  return open_review_position(std::move(next));
}

}  // namespace tui::app
