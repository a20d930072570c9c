// The one sanitiser for text from outside that reaches a terminal: control,
// bidirectional and invisible format characters become visible escapes, so
// printed text can neither move the cursor, recolour, reorder what follows,
// nor hide what it holds.
#pragma once

#include <string_view>

#include "common/cow_string.h"

namespace common {

// C0 and C1 controls, DEL, the bidirectional marks, embeddings, overrides
// and isolates, the line and paragraph separators (which break a line), the
// zero width space, the zero width no-break space and the tag characters
// (all invisible, so two names differing only in them would look the same).
bool needs_escape(char32_t c);

// `text` itself when nothing needs escaping; otherwise a copy with tab, line
// feed and carriage return as \t \n \r, other C0 controls and DEL as \xNN,
// C1 controls and the bidirectional controls as \u{N}, and each invalid
// UTF-8 sequence as U+FFFD (a lone 0x9B byte is CSI to some terminals).
CowString printable(std::string_view text);

}  // namespace common
