/*
 * Judges when an escape sequence has ended and turns it into a key, mouse or focus event.
 * decode_sequence looks at the introducer and the byte after it, answers the fixed forms itself
 * and hands the rest to parsers that split the parameters and read bounded decimals. The three
 * mouse encodings each strip their own offsets, then meet in mouse_button and mouse_at, which
 * yield zero-based cells. Nothing is kept between calls, and input that doesn't parse gives no
 * event.
 */
#include "common/term/sequence.h"

#include <vector>

namespace term {

namespace {

constexpr char kEsc = 0x1B;

// Digits, ":", ";" and "<" lie below 0x40, so a parameter byte can't be taken for the end of a
// sequence.
bool is_final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// Decimal with an optional "+", at most `max`.
std::optional<unsigned> number(std::string_view text, unsigned max) {
  // Drops one sign only: "+5" reads as 5, while "+" and "++5" give nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so value is at most max before the next multiplication and can't
    // overflow however many digits arrive.
    if (value > max) return std::nullopt;
  }
  return value;
}

// Parameters split at ";", each without its ":" part.
std::vector<std::string_view> split_params(std::string_view params) {
  // The result has at least one item, which lets callers read p[0] unchecked: "" gives one empty
  // text, and "1;" gives "1" and "".
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t semi = params.find(';');
    std::string_view p = params.substr(0, semi);
    if (const std::size_t colon = p.find(':'); colon != std::string_view::npos) p = p.substr(0, colon);
    out.push_back(p);
    if (semi == std::string_view::npos) return out;
    params.remove_prefix(semi + 1);
  }
}

struct Button {
  MouseKind kind;
  MouseButton button;
  std::uint8_t mods;
};

std::optional<Button> mouse_button(unsigned b) {
  // Bits 0-1 and 6-7 join into one number from 0 to 15. 66 is 64 + 2 and gives 4 + 2 = 6, a scroll
  // to the left; 81 is 64 + 16 + 1 and gives 5 with Control.
  const unsigned n = (b & 3) | ((b >> 4) & 0xC);
  const bool motion = (b & 32) != 0;
  std::uint8_t mods = 0;
  if (b & 4) mods |= Mods::kShift;
  if (b & 8) mods |= Mods::kAlt;
  if (b & 16) mods |= Mods::kControl;
  // Bit 32 marks motion, which turns a press of a real button into a drag.
  const auto down = [&](MouseButton which) {
    return Button{motion ? MouseKind::Drag : MouseKind::Down, which, mods};
  };
  switch (n) {
    case 0: return down(MouseButton::Left);
    case 1: return down(MouseButton::Middle);
    case 2: return down(MouseButton::Right);
    // From here on the code names no button, so Left is only a filler. Motion makes 3 to 5 a plain
    // move, but 6 and 7 become no event.
    case 3: return Button{motion ? MouseKind::Moved : MouseKind::Up, MouseButton::Left, mods};
    case 4: return Button{motion ? MouseKind::Moved : MouseKind::ScrollUp, MouseButton::Left, mods};
    case 5: return Button{motion ? MouseKind::Moved : MouseKind::ScrollDown, MouseButton::Left, mods};
    case 6: if (!motion) return Button{MouseKind::ScrollLeft, MouseButton::Left, mods}; break;
    case 7: if (!motion) return Button{MouseKind::ScrollRight, MouseButton::Left, mods}; break;
    default: break;
  }
  return std::nullopt;
}

std::optional<MouseEvent> mouse_at(std::optional<Button> b, unsigned column, unsigned row) {
  if (!b) return std::nullopt;
  // The casts lose nothing: the callers cap coordinates at 65535 and take one off, or start from
  // single bytes.
  return MouseEvent{b->kind, b->button, static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row), b->mods};
}

std::optional<KeyEvent> numbered_key(std::string_view params, KeyEvent key) {
  const std::vector<std::string_view> p = split_params(params);
  // The modifier is the second parameter, or the first when it stands alone: "1;5" and "5" both
  // mean Control. An empty field, as in "1;", voids the key.
  const auto mods = key_modifiers(p.size() >= 2 ? p[1] : p[0]);
  if (!mods) return std::nullopt;
  key.mods = *mods;
  return key;
}

std::optional<Event> decode_numbered(std::string_view params, char final) {
  switch (final) {
    case '~': return special_key(params);
    case 'M': return rxvt_mouse(params);
    case 'A': return numbered_key(params, KeyEvent::key(KeyCode::Up));
    case 'B': return numbered_key(params, KeyEvent::key(KeyCode::Down));
    case 'C': return numbered_key(params, KeyEvent::key(KeyCode::Right));
    case 'D': return numbered_key(params, KeyEvent::key(KeyCode::Left));
    case 'F': return numbered_key(params, KeyEvent::key(KeyCode::End));
    case 'H': return numbered_key(params, KeyEvent::key(KeyCode::Home));
    case 'P': return numbered_key(params, KeyEvent::fn(1));
    case 'Q': return numbered_key(params, KeyEvent::fn(2));
    case 'R': return numbered_key(params, KeyEvent::fn(3));
    case 'S': return numbered_key(params, KeyEvent::fn(4));
    default: return std::nullopt;
  }
}

// Carries an empty result over as an empty one, and wraps a specific event as an Event.
template <class T>
std::optional<Event> as_event(std::optional<T> e) {
  if (!e) return std::nullopt;
  return Event(*e);
}

}  // namespace

std::optional<std::uint8_t> key_modifiers(std::string_view param) {
  const auto m = number(param, 255);
  if (!m) return std::nullopt;
  // Zero is caught because 0 - 1 would wrap and set every bit. 5 gives mask 4, Control; 64 gives
  // 63, all six modifiers. Higher bits are ignored, so 65 means none.
  const unsigned mask = *m == 0 ? 0 : *m - 1;
  std::uint8_t mods = 0;
  if (mask & 1) mods |= Mods::kShift;
  if (mask & 2) mods |= Mods::kAlt;
  if (mask & 4) mods |= Mods::kControl;
  if (mask & 8) mods |= Mods::kSuper;
  if (mask & 16) mods |= Mods::kHyper;
  if (mask & 32) mods |= Mods::kMeta;
  return mods;
}

std::optional<KeyEvent> special_key(std::string_view params) {
  const std::vector<std::string_view> p = split_params(params);
  const auto n = number(p[0], 255);
  if (!n) return std::nullopt;
  KeyEvent key;
  switch (*n) {
    case 1: case 7: key = KeyEvent::key(KeyCode::Home); break;
    case 2: key = KeyEvent::key(KeyCode::Insert); break;
    case 3: key = KeyEvent::key(KeyCode::Delete); break;
    case 4: case 8: key = KeyEvent::key(KeyCode::End); break;
    case 5: key = KeyEvent::key(KeyCode::PageUp); break;
    case 6: key = KeyEvent::key(KeyCode::PageDown); break;
    default:
      // The numbering has gaps at 16 and 22, so the offset changes after them: 15 is F5, 17 is F6
      // and 23 is F11.
      if (*n >= 11 && *n <= 15) key = KeyEvent::fn(static_cast<std::uint8_t>(*n - 10));
      else if (*n >= 17 && *n <= 21) key = KeyEvent::fn(static_cast<std::uint8_t>(*n - 11));
      else if (*n >= 23 && *n <= 26) key = KeyEvent::fn(static_cast<std::uint8_t>(*n - 12));
      else if (*n == 28 || *n == 29) key = KeyEvent::fn(static_cast<std::uint8_t>(*n - 15));
      else if (*n >= 31 && *n <= 34) key = KeyEvent::fn(static_cast<std::uint8_t>(*n - 17));
      else return std::nullopt;
  }
  // Without a second parameter the key stands as it is; with an unreadable one the whole key is
  // refused.
  if (p.size() >= 2) {
    const auto mods = key_modifiers(p[1]);
    if (!mods) return std::nullopt;
    key.mods = *mods;
  }
  return key;
}

std::optional<MouseEvent> normal_mouse(std::string_view bytes) {
  if (bytes.size() != 3) return std::nullopt;
  const auto b = static_cast<unsigned char>(bytes[0]);
  // The button byte is sent with 32 added; a smaller one would wrap in the subtraction below.
  if (b < 32) return std::nullopt;
  const auto col = static_cast<unsigned char>(bytes[1]), row = static_cast<unsigned char>(bytes[2]);
  // Coordinates carry 32 and count from one, so byte 42 is column 9. Anything up to 33 becomes 0.
  return mouse_at(mouse_button(b - 32u), col > 33 ? col - 33u : 0u, row > 33 ? row - 33u : 0u);
}

std::optional<MouseEvent> rxvt_mouse(std::string_view params) {
  const std::vector<std::string_view> p = split_params(params);
  if (p.size() != 3) return std::nullopt;
  const auto b = number(p[0], 255), col = number(p[1], 65535), row = number(p[2], 65535);
  // The button has the same 32 added as in the byte form, but the coordinates are plain: "32;10;5"
  // is Left pressed at 9, 4.
  if (!b || !col || !row || *b < 32) return std::nullopt;
  return mouse_at(mouse_button(*b - 32), *col > 0 ? *col - 1 : 0, *row > 0 ? *row - 1 : 0);
}

std::optional<MouseEvent> sgr_mouse(std::string_view params, bool release) {
  const std::vector<std::string_view> p = split_params(params);
  if (p.size() != 3) return std::nullopt;
  const auto b = number(p[0], 255), col = number(p[1], 65535), row = number(p[2], 65535);
  if (!b || !col || !row) return std::nullopt;
  auto button = mouse_button(*b);
  // A release repeats the button's own code and differs only in the final "m", so a press is
  // turned into Up here. Drags, moves and scrolls keep their kind.
  if (button && release && button->kind == MouseKind::Down) button->kind = MouseKind::Up;
  return mouse_at(button, *col > 0 ? *col - 1 : 0, *row > 0 ? *row - 1 : 0);
}

bool sequence_complete(std::string_view seq) {
  if (seq.size() < 3) return false;
  // After "O" exactly one byte follows, whatever it is.
  if (seq[1] == 'O') return true;
  const char c = seq[2];
  const auto u = static_cast<unsigned char>(seq.back());
  switch (c) {
    case 'I': case 'O': case 'P': case 'Q': case 'S': case 'Z': case 'D': case 'E': case 'F': case 'G': case 'H':
      return true;
    // Three raw bytes follow "M", and they can have values in the final range, so length decides
    // and not the last byte.
    case 'M': return seq.size() >= 6;
    // "[" is itself in the final range; without this case the sequence would end one byte early.
    case '[': return seq.size() >= 4;
    case '<': return u == 'M' || u == 'm';
    // With a digit or ";" as third byte, the first byte in the final range ends the sequence; at
    // three bytes that is the digit itself, hence incomplete.
    default: return is_final(u);
  }
}

std::optional<Event> decode_sequence(std::string_view seq) {
  // The length check also keeps seq[2] and the size() - 3 below in range.
  if (seq.size() < 3 || seq[0] != kEsc) return std::nullopt;
  const char c = seq[2];
  if (seq[1] == 'O') {
    switch (c) {
      case 'A': return KeyEvent::key(KeyCode::Up);
      case 'B': return KeyEvent::key(KeyCode::Down);
      case 'C': return KeyEvent::key(KeyCode::Right);
      case 'D': return KeyEvent::key(KeyCode::Left);
      case 'F': return KeyEvent::key(KeyCode::End);
      case 'H': return KeyEvent::key(KeyCode::Home);
      case 'P': return KeyEvent::fn(1);
      case 'Q': return KeyEvent::fn(2);
      case 'R': return KeyEvent::fn(3);
      case 'S': return KeyEvent::fn(4);
      default: return std::nullopt;
    }
  }
  if (seq[1] != '[') return std::nullopt;
  switch (c) {
    case 'A': return KeyEvent::key(KeyCode::Up);
    case 'B': return KeyEvent::key(KeyCode::Down);
    case 'C': return KeyEvent::key(KeyCode::Right);
    case 'D': return KeyEvent::key(KeyCode::Left);
    case 'F': return KeyEvent::key(KeyCode::End);
    case 'H': return KeyEvent::key(KeyCode::Home);
    case 'P': return KeyEvent::fn(1);
    case 'Q': return KeyEvent::fn(2);
    case 'S': return KeyEvent::fn(4);
    case 'Z': return KeyEvent::key(KeyCode::BackTab, Mods::kShift);
    case 'I': return FocusGained{};
    case 'O': return FocusLost{};
    case '[':
      if (seq.size() == 4 && seq[3] >= 'A' && seq[3] <= 'E') return KeyEvent::fn(static_cast<std::uint8_t>(seq[3] - 'A' + 1));
      return std::nullopt;
    case 'M': return as_event(normal_mouse(seq.substr(3)));
    case '<': {
      // For a bare "ESC [ <" the last byte is "<", so it is refused before size() - 4 could wrap.
      const char final = seq.back();
      if (final != 'M' && final != 'm') return std::nullopt;
      return as_event(sgr_mouse(seq.substr(3, seq.size() - 4), final == 'm'));
    }
    default:
      // Dropping ESC, "[" and the final byte leaves the parameters: "ESC [ 1 ; 5 A" passes "1;5"
      // and 'A'.
      if ((c >= '0' && c <= '9') || c == ';')
        return decode_numbered(seq.substr(2, seq.size() - 3), seq.back());
      return std::nullopt;
  }
}

}  // namespace term
