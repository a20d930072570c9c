// The syntax tree a renderer looks reference lines up in. The diff has
// already parsed both sides; parsing a side again costs as much as the
// diff's own parse, so the diff's tree is taken whenever it is of the very
// text, in the very language, that the renderer would parse.
#pragma once

#include <optional>
#include <string_view>

#include "code/code.h"
#include "code/language.h"

namespace tui::headless {

// The diff's parses of both sides; either may be absent.
struct ParsedSides {
  const code::Code* before = nullptr;
  const code::Code* after = nullptr;
};

class ShownTree {
 public:
  // The language detected from `path` and `text`, and that text's tree in
  // it; `known` is used instead of a new parse when it matches both.
  ShownTree(std::string_view path, std::string_view text, const code::Code* known);
  ShownTree(const ShownTree&) = delete;
  ShownTree& operator=(const ShownTree&) = delete;

  std::optional<code::Language> language() const { return language_; }
  // Null when there is no grammar or its parse was rejected.
  const code::Code* code() const { return code_; }

 private:
  std::optional<code::Language> language_;
  std::optional<code::Code> owned_;
  const code::Code* code_ = nullptr;
};

}  // namespace tui::headless
