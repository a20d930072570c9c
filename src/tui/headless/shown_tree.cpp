#include "tui/headless/shown_tree.h"

namespace tui::headless {

ShownTree::ShownTree(std::string_view path, std::string_view text, const code::Code* known)
    : language_(code::language::language_for_path_and_content(path, text)) {
  if (!language_) return;
  if (known && known->metadata.language == language_ && known->text == text) {
    // A rejected parse stays rejected: the same text, grammar and budget.
    if (known->tree) code_ = known;
    return;
  }
  owned_.emplace(code::Code::parse_only(text, *language_));
  if (owned_->tree) code_ = &*owned_;
}

}  // namespace tui::headless
