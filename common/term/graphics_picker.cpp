/*
 * Names the protocols and builds a default picker that knows whether it runs inside tmux.
 */
#include "common/term/graphics_picker.h"

#include <cstdlib>

namespace term::graphics {

std::string_view protocol_name(Protocol protocol) {
  switch (protocol) {
    case Protocol::HalfBlocks: return "halfblocks";
    case Protocol::Sixel: return "sixel";
    case Protocol::Kitty: return "kitty";
    case Protocol::Iterm2: return "iterm2";
  }
  return "halfblocks";
}

bool in_tmux_from_environment() {
  const char* tmux = std::getenv("TMUX");
  // A TMUX that is set but empty counts as not being inside tmux.
  return tmux != nullptr && *tmux != '\0';
}

Picker default_picker() {
  Picker picker;
  picker.in_tmux = in_tmux_from_environment();
  return picker;
}

}  // namespace term::graphics
