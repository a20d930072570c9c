// Input events read from the terminal.
#pragma once

#include <cstdint>
#include <variant>

namespace term {

enum class KeyCode : std::uint8_t {
  Backspace, Enter, Left, Right, Up, Down, Home, End, PageUp, PageDown,
  Tab, BackTab, Delete, Insert, F, Char, Null, Esc,
};

struct Mods {
  static constexpr std::uint8_t kNone = 0, kShift = 1, kControl = 2, kAlt = 4, kSuper = 8, kHyper = 16, kMeta = 32;
};

// Keys are always presses here: no keyboard mode that reports repeats or
// releases is requested; the other kinds exist for the rejoin's rules.
enum class KeyKind : std::uint8_t { Press, Repeat, Release };

struct KeyEvent {
  KeyCode code = KeyCode::Null;
  char32_t ch = 0;         // for Char
  std::uint8_t f = 0;      // for F: 1 to 255
  std::uint8_t mods = 0;   // Mods bits
  KeyKind kind = KeyKind::Press;
  std::uint8_t state = 0;  // key state flags, none reported

  static KeyEvent key(KeyCode c, std::uint8_t m = Mods::kNone) { return KeyEvent{c, 0, 0, m}; }
  static KeyEvent chr(char32_t c, std::uint8_t m = Mods::kNone) { return KeyEvent{KeyCode::Char, c, 0, m}; }
  static KeyEvent fn(std::uint8_t n, std::uint8_t m = Mods::kNone) { return KeyEvent{KeyCode::F, 0, n, m}; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class MouseKind : std::uint8_t { Down, Up, Drag, Moved, ScrollDown, ScrollUp, ScrollLeft, ScrollRight };
enum class MouseButton : std::uint8_t { Left, Right, Middle };

struct MouseEvent {
  MouseKind kind = MouseKind::Moved;
  MouseButton button = MouseButton::Left;  // for Down, Up and Drag
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  std::uint8_t mods = 0;  // Shift, Alt, Control only
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct ResizeEvent {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};
struct FocusGained {
  friend bool operator==(const FocusGained&, const FocusGained&) = default;
};
struct FocusLost {
  friend bool operator==(const FocusLost&, const FocusLost&) = default;
};

// No paste events: bracketed paste is never requested, so pasted text
// arrives as keys.
using Event = std::variant<KeyEvent, MouseEvent, ResizeEvent, FocusGained, FocusLost>;

}  // namespace term
