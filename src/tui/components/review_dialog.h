// The review picker: the working tree's, the index's and recent commits'
// changed files, each commit foldable into its files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "review/types.h"
#include "tui/actions/action.h"

namespace tui::components::review_dialog {

struct Row {
  enum class Kind { Header, File, Commit, Note } kind;
  std::string text;
  std::optional<review::ReviewTarget> target;  // File rows
  std::size_t index = 0;                       // of the file in its list, or of the commit
  bool selectable() const { return kind == Kind::File || kind == Kind::Commit; }
};

struct ReviewDialog {
  std::filesystem::path root;
  review::Review review;
  std::vector<bool> expanded;  // per commit
  std::size_t selected = 0;

  // The newest commit unfolded, the first selectable row selected.
  static ReviewDialog open(std::filesystem::path root, review::Review review);

  std::vector<Row> rows() const;
  void move_selection(int step);
  std::optional<Row> selected_row() const;
  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
  // The file list a change set stands for here; empty for an unlisted commit.
  std::vector<review::ChangedFile> files_of(const review::ChangeSet& set) const;
};

// "AMDRCTU?" by status, "X" for any other.
char status_letter(review::FileStatus status);

}  // namespace tui::components::review_dialog
