/*
 * Checks the sequence tables row by row, then feeds raw bytes to InputDecoder and compares the
 * events that come out. The tables pair an input with its wanted result, where nullopt stands for
 * a sequence that is recognised as nothing. The decoder tests add what spans several reads: which
 * bytes are held back and which come out at once.
 */
#include "common/term/sequence.h"

#include <gtest/gtest.h>

#include "common/term/decoder.h"

namespace term {
namespace {

using K = KeyEvent;

// Returns an Event, so a row can use it both as an optional result and inside a list.
Event mouse(MouseKind kind, MouseButton button, std::uint16_t col, std::uint16_t row, std::uint8_t mods = 0) {
  return MouseEvent{kind, button, col, row, mods};
}

TEST(Sequence, Completeness) {
  struct Case {
    std::string_view seq;
    bool complete;
  };
  // Rows come in pairs around the point where a sequence ends: "ESC [ M" needs three more bytes,
  // "ESC [ [" one more, and "ESC [ <" waits for "M" or "m".
  const Case cases[] = {
      {"\x1bOP", true},       {"\x1b[A", true},      {"\x1b[Z", true},      {"\x1b[I", true},
      {"\x1b[M ", false},     {"\x1b[M !!", true},   {"\x1b[[", false},     {"\x1b[[A", true},
      {"\x1b[<0;1", false},   {"\x1b[<0;1;1m", true}, {"\x1b[<0;1;1M", true}, {"\x1b[1;5", false},
      {"\x1b[1;5A", true},    {"\x1b[23~", true},    {"\x1b[2", false},     {"\x1b[;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sequence_complete(c.seq), c.complete) << c.seq.substr(1);
}

TEST(Sequence, DecodeTable) {
  struct Case {
    std::string_view seq;
    std::optional<Event> want;
  };
  // The mouse codes are sums: 12 is Shift 4 plus Alt 8, and 98 is 64 + 32 + 2, a sideways scroll
  // with motion, which gives nothing. In the byte form 0x21 0x2a 0x25 is 33 - 32 = 1, Middle, at
  // 42 - 33 = 9 and 37 - 33 = 4.
  const Case cases[] = {
      {"\x1bOA", K::key(KeyCode::Up)},
      {"\x1bOH", K::key(KeyCode::Home)},
      {"\x1bOR", K::fn(3)},
      {"\x1bOx", std::nullopt},
      {"\x1b[D", K::key(KeyCode::Left)},
      {"\x1b[F", K::key(KeyCode::End)},
      {"\x1b[S", K::fn(4)},
      {"\x1b[Z", K::key(KeyCode::BackTab, Mods::kShift)},
      {"\x1b[I", FocusGained{}},
      {"\x1b[O", FocusLost{}},
      {"\x1b[[E", K::fn(5)},
      {"\x1b[[F", std::nullopt},
      {"\x1b[1;5A", K::key(KeyCode::Up, Mods::kControl)},
      {"\x1b[5C", K::key(KeyCode::Right, Mods::kControl)},
      {"\x1b[1;3R", K::fn(3, Mods::kAlt)},
      {"\x1b[1;xA", std::nullopt},
      {"\x1b[1;64H", K::key(KeyCode::Home, Mods::kShift | Mods::kAlt | Mods::kControl | Mods::kSuper |
                                                  Mods::kHyper | Mods::kMeta)},
      {"\x1b[1;0B", K::key(KeyCode::Down)},
      {"\x1b[23~", K::fn(11)},
      {"\x1b[30~", std::nullopt},
      {"\x1b[3;2~", K::key(KeyCode::Delete, Mods::kShift)},
      {"\x1b[6;+5~", K::key(KeyCode::PageDown, Mods::kControl)},
      {"\x1b[+6~", std::nullopt},
      {"\x1b[15:1~", K::fn(5)},
      {"\x1b[29~", K::fn(14)},
      {"\x1b[34~", K::fn(17)},
      {"\x1b[256~", std::nullopt},
      {"\x1b[1;256A", std::nullopt},
      {"\x1b[2X", std::nullopt},
      {"\x1b[<0;10;5m", mouse(MouseKind::Up, MouseButton::Left, 9, 4)},
      {"\x1b[<2;1;1M", mouse(MouseKind::Down, MouseButton::Right, 0, 0)},
      {"\x1b[<32;3;4M", mouse(MouseKind::Drag, MouseButton::Left, 2, 3)},
      {"\x1b[<35;3;4M", mouse(MouseKind::Moved, MouseButton::Left, 2, 3)},
      {"\x1b[<64;1;1M", mouse(MouseKind::ScrollUp, MouseButton::Left, 0, 0)},
      {"\x1b[<81;1;1M", mouse(MouseKind::ScrollDown, MouseButton::Left, 0, 0, Mods::kControl)},
      {"\x1b[<66;1;1M", mouse(MouseKind::ScrollLeft, MouseButton::Left, 0, 0)},
      {"\x1b[<98;1;1M", std::nullopt},
      {"\x1b[<0;65536;1M", std::nullopt},
      {"\x1b[<0;0;0M", mouse(MouseKind::Down, MouseButton::Left, 0, 0)},
      {"\x1b[<12;65535;2M", mouse(MouseKind::Down, MouseButton::Left, 65534, 1, Mods::kShift | Mods::kAlt)},
      {"\x1b[M !!", mouse(MouseKind::Down, MouseButton::Left, 0, 0)},
      {"\x1b[M\x21\x2a\x25", mouse(MouseKind::Down, MouseButton::Middle, 9, 4)},
      {"\x1b[M#\x10\x10", mouse(MouseKind::Up, MouseButton::Left, 0, 0)},
      {"\x1b[M\x1f!!", std::nullopt},
      {"\x1b[32;10;5M", mouse(MouseKind::Down, MouseButton::Left, 9, 4)},
      {"\x1b[31;10;5M", std::nullopt},
  };
  // The leading ESC is left out of the message, so that a failure doesn't send a live escape
  // sequence to the terminal.
  for (const Case& c : cases) EXPECT_EQ(decode_sequence(c.seq), c.want) << c.seq.substr(1);
}

std::vector<Event> keys(std::initializer_list<Event> e) { return e; }

TEST(InputDecoder, BytesToEvents) {
  struct Case {
    std::string_view bytes;
    std::vector<Event> want;
  };
  // A view made from a literal stops at the first zero byte, so the trailing \x00 of the control
  // row adds no event, and the row for NUL gives its length itself. An unfinished "ESC [ 1 ; 5"
  // falls apart into keys, while the complete but unknown "ESC [ 30 ~" vanishes and only "q" is
  // left.
  const Case cases[] = {
      {"aZ", keys({K::chr('a'), K::chr('Z', Mods::kShift)})},
      {"\r\t\x7f\x08\x01\x00", keys({K::key(KeyCode::Enter), K::key(KeyCode::Tab), K::key(KeyCode::Backspace),
                                      K::chr('h', Mods::kControl), K::chr('a', Mods::kControl)})},
      {std::string_view("\x00", 1), keys({K::chr(' ', Mods::kControl)})},
      {"\x1b", keys({K::key(KeyCode::Esc)})},
      {"\x1b\x1b", keys({K::key(KeyCode::Esc), K::key(KeyCode::Esc)})},
      {"\x1bx", keys({K::chr('x', Mods::kAlt)})},
      {"\x1b[A\x1bOQ", keys({K::key(KeyCode::Up), K::fn(2)})},
      {"\x1b[1;5", keys({K::key(KeyCode::Esc), K::chr('['), K::chr('1'), K::chr(';'), K::chr('5')})},
      {"\x1b[30~q", keys({K::chr('q')})},
      {"\x1b[<0;10;5M", keys({mouse(MouseKind::Down, MouseButton::Left, 9, 4)})},
      {"é世", keys({K::chr(U'é'), K::chr(U'世')})},
      {"\xff!", keys({K::chr(0xFFFD), K::chr('!')})},
  };
  for (const Case& c : cases) {
    // A fresh decoder for each row keeps held bytes from leaking into the next.
    InputDecoder d;
    EXPECT_EQ(d.feed(c.bytes), c.want) << c.bytes;
    EXPECT_EQ(d.pending(), "");
  }
}

TEST(InputDecoder, HoldsAnIncompleteCharacterForTheNextRead) {
  InputDecoder d;
  // The character is E4 B8 96 in UTF-8, so its first two bytes must wait for the third.
  EXPECT_EQ(d.feed("a\xe4\xb8"), keys({K::chr('a')}));
  EXPECT_EQ(d.pending(), "\xe4\xb8");
  // The literal is in two pieces because "b" would otherwise be read as part of the hex escape.
  EXPECT_EQ(d.feed("\x96" "b"), keys({K::chr(U'世'), K::chr('b')}));
  // An escape sequence is not held: its parts come out as keys.
  EXPECT_EQ(d.feed("\x1b["), keys({K::key(KeyCode::Esc), K::chr('[')}));
  // The "A" is a plain shifted letter and not the Up key, since nothing of "ESC [" was kept.
  EXPECT_EQ(d.feed("A"), keys({K::chr('A', Mods::kShift)}));
}

TEST(InputDecoder, SurvivesHostileInput) {
  InputDecoder d;
  std::string junk = "\x1b[";
  // A parameter that never ends, fed three times over, has to come out as events and not pile up.
  junk += std::string(10000, '1');
  std::size_t events = 0;
  for (int round = 0; round < 3; ++round) events += d.feed(junk).size();
  EXPECT_GT(events, 0u);
  for (int b = 0; b < 256; ++b) {
    std::string s = "\x1b";
    s += static_cast<char>(b);
    d.feed(s);
  }
  // Four bytes is the longest UTF-8 character, the bound on what may stay held.
  EXPECT_LE(d.pending().size(), 4u);
}

}  // namespace
}  // namespace term
