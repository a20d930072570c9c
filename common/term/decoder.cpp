/*
 * Terminal bytes become events in one pass over the read, with any held-back tail put in front.
 * Each position starts a plain character, a lone Esc, a sequence opened by ESC [ or ESC O, or an
 * ESC that adds Alt to the next character. The pass ends when the bytes run out or an unfinished
 * UTF-8 character is saved in tail_, so reads must be fed in order to the same decoder.
 */
#include "common/term/decoder.h"

#include "common/term/sequence.h"
#include "common/utf8_decode.h"

namespace term {

namespace {

constexpr char kEsc = 0x1B;
// Nothing a terminal sends is longer; past this a "sequence" is junk.
constexpr std::size_t kMaxSequence = 64;

// Bytes that cannot start a character give 1, so they are never held back to wait for more.
std::size_t expected_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

KeyEvent char_key(char32_t c) {
  return KeyEvent::chr(c, c >= 'A' && c <= 'Z' ? Mods::kShift : Mods::kNone);
}

KeyEvent control_key(unsigned char b) {
  switch (b) {
    case '\r': case '\n': return KeyEvent::key(KeyCode::Enter);
    case '\t': return KeyEvent::key(KeyCode::Tab);
    case 0x7F: return KeyEvent::key(KeyCode::Backspace);
    case 0x08: return KeyEvent::chr('h', Mods::kControl);
    case 0x00: return KeyEvent::chr(' ', Mods::kControl);
    case kEsc: return KeyEvent::key(KeyCode::Esc);
    default:
      // 0x03 gives 'a' + 2, Ctrl-C. Below, 0x1C to 0x1F give Ctrl-4 to Ctrl-7.
      if (b >= 0x01 && b <= 0x1A) return KeyEvent::chr(static_cast<char32_t>('a' + b - 1), Mods::kControl);
      return KeyEvent::chr(static_cast<char32_t>('4' + b - 0x1C), Mods::kControl);
  }
}

std::vector<Event> InputDecoder::feed(std::string_view bytes) {
  std::string buf = std::move(tail_);
  tail_.clear();
  buf.append(bytes);
  const std::string_view in = buf;
  std::vector<Event> out;

  // One character at `i`, as a key with `mods` added; false when it is the
  // start of a character the next read completes.
  const auto character = [&](std::size_t& i, std::uint8_t mods) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x20 || b == 0x7F) {
      KeyEvent k = control_key(b);
      k.mods |= mods;
      out.emplace_back(k);
      ++i;
      return true;
    }
    const common::Decoded d = common::decode_utf8(in, i);
    // With E4 B8 at the end of a read, 2 bytes are there and the lead needs 3, so the character
    // waits; with a letter after them they are not held.
    if (!d.valid && i + d.length == in.size() && in.size() - i < expected_length(b)) return false;
    KeyEvent k = char_key(d.code_point);
    k.mods |= mods;
    out.emplace_back(k);
    i += d.length;
    return true;
  };
  // The bytes from `from` on as Esc and plain characters.
  const auto spill = [&](std::size_t from, std::size_t to) {
    out.emplace_back(KeyEvent::key(KeyCode::Esc));
    for (std::size_t j = from + 1; j < to;) {
      if (!character(j, Mods::kNone)) {
        tail_.assign(in.substr(j));
        return;
      }
    }
  };

  for (std::size_t i = 0; i < in.size();) {
    if (in[i] != kEsc) {
      if (!character(i, Mods::kNone)) {
        tail_.assign(in.substr(i));
        break;
      }
      continue;
    }
    // The key is reported at once, without waiting to see whether the next read continues a
    // sequence.
    if (i + 1 == in.size() || in[i + 1] == kEsc) {
      out.emplace_back(KeyEvent::key(KeyCode::Esc));
      ++i;
      continue;
    }
    if (in[i + 1] == '[' || in[i + 1] == 'O') {
      std::size_t end = i + 2;
      bool complete = false;
      while (end < in.size() && end - i < kMaxSequence) {
        ++end;
        if (sequence_complete(in.substr(i, end - i))) {
          complete = true;
          break;
        }
      }
      if (complete) {
        // A complete sequence that yields no event is swallowed, so its bytes do not turn up as
        // typed text.
        if (auto e = decode_sequence(in.substr(i, end - i))) out.push_back(std::move(*e));
        i = end;
        continue;
      }
      spill(i, end);
      if (!tail_.empty()) break;
      i = end;
      continue;
    }
    // ESC before a character is how terminals send Alt with it.
    std::size_t j = i + 1;
    if (!character(j, Mods::kAlt)) {
      // The ESC is kept with the partial character, or Alt would be lost on the next read.
      tail_.assign(in.substr(i));
      break;
    }
    i = j;
  }
  return out;
}

}  // namespace term
