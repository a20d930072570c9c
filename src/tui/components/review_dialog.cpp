/*
 * Presents a review as one flat list of rows, built anew from `review` and `expanded` whenever it
 * is needed, so folding a commit means only changing its flag. `selected` is an index into that
 * list, which is why drawing and key handling must both go through rows(). A key moves the
 * selection, folds a commit or yields an action with the chosen file. Folding applies to the
 * selected commit and changes only rows below it, so the index stays on that commit.
 */
#include "tui/components/review_dialog.h"

#include <fmt/format.h>

#include "common/term/text.h"
#include "common/utf8.h"
#include "tui/components/list_dialog.h"

namespace tui::components::review_dialog {

namespace {

using review::FileStatus;
using term::KeyCode;

constexpr std::string_view kHint =
    " ↑/↓ or j/k: move | Enter: open file / fold commit | ←/→: fold/unfold | Esc or G: close ";

bool is_char(const term::KeyEvent& key, char32_t c) { return key.code == KeyCode::Char && key.ch == c; }

// The arrow depends on an old path being present, not on the status: with src/a.rs as the old path
// the row reads "    R src/a.rs -> src/b.rs".
std::string file_text(const review::ChangedFile& file) {
  const char letter = status_letter(file.status);
  if (file.old_path) return fmt::format("    {} {} -> {}", letter, *file.old_path, file.path);
  return fmt::format("    {} {}", letter, file.path);
}

}  // namespace

// Without a default case, compilers that check switches over enums can report a status that was
// left out.
char status_letter(FileStatus status) {
  switch (status) {
    case FileStatus::Added: return 'A';
    case FileStatus::Modified: return 'M';
    case FileStatus::Deleted: return 'D';
    case FileStatus::Renamed: return 'R';
    case FileStatus::Copied: return 'C';
    case FileStatus::TypeChanged: return 'T';
    case FileStatus::Unmerged: return 'U';
    case FileStatus::Untracked: return '?';
    case FileStatus::Unknown: break;
  }
  return 'X';
}

ReviewDialog ReviewDialog::open(std::filesystem::path root, review::Review review) {
  ReviewDialog dialog{std::move(root), std::move(review), {}, 0};
  // The flags have to be sized before rows() reads them, and the first commit unfolded before the
  // selection is sought. If no row can be selected, `selected` stays 0, on a header.
  dialog.expanded.assign(dialog.review.commits.size(), false);
  if (!dialog.expanded.empty()) dialog.expanded[0] = true;
  const auto rows = dialog.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].selectable()) {
      dialog.selected = i;
      break;
    }
  }
  return dialog;
}

std::vector<Row> ReviewDialog::rows() const {
  std::vector<Row> out;
  const auto section = [&](std::string header, const std::vector<review::ChangedFile>& files,
                           const review::ChangeSet& set, std::string_view empty_note) {
    out.push_back({Row::Kind::Header, std::move(header), std::nullopt, 0});
    if (files.empty()) out.push_back({Row::Kind::Note, std::string(empty_note), std::nullopt, 0});
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The target holds the change set and the file itself, so choosing the row needs no further
      // lookup.
      out.push_back({Row::Kind::File, file_text(files[i]), review::ReviewTarget{set, files[i]}, i});
    }
  };
  section(fmt::format("Working tree ({})", review.working_tree.size()), review.working_tree, review::WorkingTree{},
          "  (clean)");
  section(fmt::format("Staged ({})", review.staged.size()), review.staged, review::Staged{}, "  (nothing staged)");
  out.push_back({Row::Kind::Header, fmt::format("Recent commits ({})", review.commits.size()), std::nullopt, 0});
  for (std::size_t c = 0; c < review.commits.size(); ++c) {
    const auto& commit = review.commits[c];
    // A commit that has no flag counts as folded.
    const bool open = c < expanded.size() && expanded[c];
    out.push_back({Row::Kind::Commit,
                   fmt::format("  {} {} {} {} ({})", open ? "▾" : "▸", commit.short_hash, commit.date, commit.subject,
                               commit.author),
                   std::nullopt, c});
    if (!open) continue;
    for (std::size_t i = 0; i < commit.files.size(); ++i) {
      // The full hash goes into the target and the short one only into the text, because files_of
      // compares full hashes.
      out.push_back({Row::Kind::File, file_text(commit.files[i]),
                     review::ReviewTarget{review::CommitSet{commit.hash}, commit.files[i]}, i});
    }
  }
  if (review.commits.empty()) out.push_back({Row::Kind::Note, "  (no commits yet)", std::nullopt, 0});
  return out;
}

// Only the sign of `step` matters, and zero goes down. Going up, `i` stands one above the row it
// tests, so the unsigned counter ends at 0 without wrapping. With no selectable row in that
// direction the selection stays.
void ReviewDialog::move_selection(int step) {
  const auto all = rows();
  if (step < 0) {
    for (std::size_t i = std::min(selected, all.size()); i > 0; --i) {
      if (all[i - 1].selectable()) {
        selected = i - 1;
        return;
      }
    }
    return;
  }
  for (std::size_t i = selected + 1; i < all.size(); ++i) {
    if (all[i].selectable()) {
      selected = i;
      return;
    }
  }
}

// Can return a header when nothing is selectable, so callers check the kind.
std::optional<Row> ReviewDialog::selected_row() const {
  auto all = rows();
  if (selected >= all.size()) return std::nullopt;
  return std::move(all[selected]);
}

std::optional<actions::Action> ReviewDialog::handle_key_event(const term::KeyEvent& key) {
  if (key.code == KeyCode::Esc || is_char(key, 'G')) return actions::DialogCancelled{};
  if (key.code == KeyCode::Up || is_char(key, 'k')) {
    move_selection(-1);
    return actions::Render{};
  }
  if (key.code == KeyCode::Down || is_char(key, 'j')) {
    move_selection(1);
    return actions::Render{};
  }
  const bool choose = key.code == KeyCode::Enter || is_char(key, ' ');
  if (key.code != KeyCode::Left && key.code != KeyCode::Right && !choose) return std::nullopt;
  const auto row = selected_row();
  if (row && row->kind == Row::Kind::Commit && row->index < expanded.size()) {
    // Enter and Space flip the fold, while Left and Right set it, so Left on a folded commit
    // leaves it folded.
    expanded[row->index] = choose ? !expanded[row->index] : key.code == KeyCode::Right;
    return actions::Render{};
  }
  if (!choose) return actions::Render{};
  if (row && row->kind == Row::Kind::File && row->target) return actions::ReviewFileSelected{*row->target, row->index};
  return std::nullopt;
}

void ReviewDialog::draw(term::Buffer& buffer, term::Rect area) const {
  std::vector<std::string> items;
  for (auto& row : rows()) items.push_back(std::move(row.text));
  const term::Line title(fmt::format(" Git review - {} ", common::lossy_utf8(root.string())));
  render_list_dialog(buffer, area, title, items, selected, kHint);
}

std::vector<review::ChangedFile> ReviewDialog::files_of(const review::ChangeSet& set) const {
  if (std::holds_alternative<review::WorkingTree>(set)) return review.working_tree;
  if (std::holds_alternative<review::Staged>(set)) return review.staged;
  // The two checks above leave only a commit set here; for any other kind std::get would throw.
  for (const auto& commit : review.commits) {
    if (commit.hash == std::get<review::CommitSet>(set).hash) return commit.files;
  }
  return {};
}

}  // namespace tui::components::review_dialog
