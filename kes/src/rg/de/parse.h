// Reading one line of rg's JSON output into a message.
#pragma once

#include <string_view>

#include "common/error.h"
#include "rg/de/message.h"

namespace rg::de {

// `line` is UTF-8 without its line end. Gives the whole message or the
// first error; keeps no state between calls.
common::Result<RgMessage> parse_message(std::string_view line);

}  // namespace rg::de
