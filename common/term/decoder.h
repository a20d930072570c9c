// Bytes read from the terminal into events. A read's bytes are decoded on
// their own: an escape sequence cut off by the end of a read comes out as
// Esc and character keys, which the rejoin above this layer mends. Only an
// incomplete UTF-8 character is held for the next read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/term/event.h"

namespace term {

class InputDecoder {
 public:
  std::vector<Event> feed(std::string_view bytes);
  // Bytes of a character still waiting for the rest.
  const std::string& pending() const { return tail_; }

 private:
  std::string tail_;
};

// A character typed: capitals come with Shift, as terminals report them.
KeyEvent char_key(char32_t c);

// The key a single byte below 0x20, or 0x7F, stands for.
KeyEvent control_key(unsigned char byte);

}  // namespace term
