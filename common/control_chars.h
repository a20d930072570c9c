// Which characters are controls: what a terminal acts on instead of showing.
#pragma once

namespace common {

// C0 controls and DEL, the controls of a single byte.
constexpr bool is_ascii_control(char32_t c) { return c < 0x20 || c == 0x7F; }

// C0 and C1 controls and DEL.
constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace common
