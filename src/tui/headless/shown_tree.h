// The syntax tree a renderer looks reference lines up in. The diff has
// already parsed both sides; parsing a side again costs as much as the
// diff's own parse, so the diff's tree is taken whenever it is of the very
// text, in the very language, that the renderer would parse.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "code/code.h"
#include "code/language.h"
#include "tui/job/diff_computation.h"

namespace tui::headless {

// What the road already knows of one side: the language its file calls
// for, the diff's parse and the side's line count, each if any.
struct ParsedSide {
  std::optional<code::Language> language;
  const code::Code* code = nullptr;
  // As osc1717::line_count counts them.
  std::optional<std::uint64_t> lines;
};

// Both sides; a side the caller has no diff for takes its language from
// the path it is shown under.
struct ParsedSides {
  std::optional<ParsedSide> before;
  std::optional<ParsedSide> after;

  // Borrows from `diff`.
  static ParsedSides of(const job::DiffOutput& diff);
};

class ShownTree {
 public:
  // The side's language and `text`'s tree in it; the diff's tree is used
  // instead of a new parse when it is of that text in that language.
  ShownTree(std::string_view path, std::string_view text, const std::optional<ParsedSide>& known);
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
