// One painted range of one side of a compared pair.
#pragma once

#include <cstdint>
#include <string_view>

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

}  // namespace diff::text::render_options
