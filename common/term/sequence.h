// Escape sequences sent by terminals for keys and mouse reports: when one
// is complete, and what it stands for. The byte decoder and the rejoin that
// mends split sequences share these tables.
#pragma once

#include <optional>
#include <string_view>

#include "common/term/event.h"

namespace term {

// `seq` is ESC, the introducer ("[" or "O") and what followed, at least one
// byte after the introducer.
bool sequence_complete(std::string_view seq);

// A complete sequence's event, or none when it stands for nothing known.
std::optional<Event> decode_sequence(std::string_view seq);

// The parts, exposed for their tables. `params` are the bytes between the
// introducer and the final byte.
std::optional<KeyEvent> special_key(std::string_view params);          // final "~"
std::optional<MouseEvent> normal_mouse(std::string_view three_bytes);  // ESC [ M b x y
std::optional<MouseEvent> rxvt_mouse(std::string_view params);         // ESC [ b;x;y M
std::optional<MouseEvent> sgr_mouse(std::string_view params, bool release);  // ESC [ < b;x;y M/m
// Modifier parameter m: mask m - 1.
std::optional<std::uint8_t> key_modifiers(std::string_view param);

}  // namespace term
