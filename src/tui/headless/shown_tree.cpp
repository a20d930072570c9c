/*
 * Finds the syntax tree for a shown text, borrowing the diff's or parsing and owning one.
 */
#include "tui/headless/shown_tree.h"

namespace tui::headless {

ParsedSides ParsedSides::of(const job::DiffOutput& diff) {
  return {ParsedSide{diff.before_language, &diff.before_code, std::nullopt},
          ParsedSide{diff.after_language, &diff.after_code, std::nullopt}};
}

ShownTree::ShownTree(std::string_view path, std::string_view text, const std::optional<ParsedSide>& known)
    : language_(known ? known->language : code::language::language_for_path_and_content(path, text)) {
  // A known side without a language stops here; its path is not tried instead.
  if (!language_) return;
  const code::Code* diffs = known ? known->code : nullptr;
  if (diffs && diffs->metadata.language == language_ && diffs->text == text) {
    // A rejected parse stays rejected: the same text, grammar and budget.
    if (diffs->tree) code_ = diffs;
    return;
  }
  owned_.emplace(code::Code::parse_only(text, *language_));
  // code_ may point into this object's own owned_, so a copy would point into the source object.
  if (owned_->tree) code_ = &*owned_;
}

}  // namespace tui::headless
