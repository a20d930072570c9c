// rg's match and context lines in the one form rg writes them: members in
// rg's order, no white space, integers without sign, fraction or exponent,
// no \u escapes. Such a line is read without the general reader's
// bookkeeping; any other is left to it.
#pragma once

#include <string_view>

#include "rg/de/parse.h"

namespace rg::de {

// Fills `out` and gives true for a line of that form, which is then valid
// UTF-8 as a whole; false for any other line (one that is not UTF-8
// included), which the general reader then reads, errors and all. A text
// with escapes is resolved into one of the parser's buffers.
bool read_usual_line(std::string_view line, MessageView& out, MessageParser& parser);

}  // namespace rg::de
