// One painted range of one side of a compared pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "diff/text_range.h"

namespace diff::text::render_options {

enum class TextOperation : std::uint8_t {
  NotYetSet = 0,  // not decided; never colored
  Identical = 1,
  Move = 2,
  Update = 3,
  Insert = 4,
  Delete = 5,
};

// The debug form: the enumerator's name.
std::string_view operation_name(TextOperation op);

// Insert and Delete differ only in bit 0.
constexpr bool is_insert_or_delete(TextOperation op) {
  return (static_cast<std::uint8_t>(op) & ~std::uint8_t{1}) == 4;
}

struct RangeMatch {
  // The range in the text of the side whose list holds the entry.
  text_range::TextRange source;
  // The counterpart in the other side's text; zero-width where the text
  // would stand when there is no counterpart.
  text_range::TextRange destination;
  TextOperation operation = TextOperation::NotYetSet;

  friend bool operator==(const RangeMatch&, const RangeMatch&) = default;
};

// The structure form: RangeMatch { source: TextRange { start_row: .. }, .. }.
std::string debug_string(const text_range::TextRange& range);
std::string debug_string(const RangeMatch& match);

// A range as it can be painted on `text`: rows past the last line move to
// the end of the text, columns past their line's end to that end, and an
// end before the start to the start. Range ends may lie past the text (the
// end of a last line without a line feed is normalized onto the next row),
// so every consumer that indexes the text by a range goes through this.
text_range::TextRange clamp_to_text(const text_range::TextRange& range,
                                    const text_range::SourceText& text);

}  // namespace diff::text::render_options

template <>
struct fmt::formatter<diff::text::render_options::TextOperation> : fmt::formatter<std::string_view> {
  auto format(diff::text::render_options::TextOperation op, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(diff::text::render_options::operation_name(op),
                                                    ctx);
  }
};
