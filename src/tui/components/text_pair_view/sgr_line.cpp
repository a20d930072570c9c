/*
 * Turns text coloured by SGR sequences into styled pieces, and shortens overlong lines made of
 * them. The parser walks the bytes once, closing a piece at each ESC and carrying the style on to
 * the next. Each call starts with a plain style, so colour does not run from one line into
 * another. Shortening counts characters rather than bytes, so its cuts fall between whole UTF-8
 * characters.
 */
#include "tui/components/text_pair_view/sgr_line.h"

#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "common/utf8_decode.h"

namespace tui::components::text_pair_view {
namespace {

constexpr char kEsc = '\x1b';

struct Style {
  Colour colour = Colour::None;
  bool bold = false;
};

void apply_parameter(std::string_view parameter, Style& style) {
  // An empty parameter counts as 0, so `ESC[m` and the first half of `ESC[;90m` both reset colour
  // and bold.
  if (parameter.empty() || parameter == "0") {
    style = {};
  } else if (parameter == "1") {
    style.bold = true;
  } else if (parameter == "31") {
    style.colour = Colour::Red;
  } else if (parameter == "32") {
    style.colour = Colour::Green;
  } else if (parameter == "33") {
    style.colour = Colour::Yellow;
  } else if (parameter == "90") {
    style.colour = Colour::DarkGray;
  }
}

// Length of the "[...m" after an ESC at `pos`, or 0 when none follows.
std::size_t sequence_length(std::string_view line, std::size_t pos) {
  std::size_t i = pos + 1;
  if (i >= line.size() || line[i] != '[') return 0;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == 'm') return i - pos + 1;
    if (!(c >= '0' && c <= '9') && c != ';') return 0;
  }
  return 0;
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += common::decode_utf8(text, i).length) ++n;
  return n;
}

// Byte offset of the character numbered `chars`.
std::size_t byte_offset(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (; i < text.size() && chars > 0; --chars) i += common::decode_utf8(text, i).length;
  return i;
}

}  // namespace

PieceLine parse_sgr_line(std::string_view line) {
  PieceLine out;
  Style style;
  std::size_t run = 0;
  // An empty run adds no piece, so back-to-back sequences just add up their styles.
  auto flush = [&](std::size_t end) {
    if (end > run) out.push_back(Piece{std::string(line.substr(run, end - run)), style.colour, style.bold});
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != kEsc) continue;
    flush(i);
    if (const std::size_t n = sequence_length(line, i); n > 0) {
      // `n` counts the ESC and the `m`: for `ESC[31m` it is 5, so the parameters are the 5 - 3 = 2
      // bytes from `i + 2`.
      std::string_view parameters = line.substr(i + 2, n - 3);
      while (true) {
        const std::size_t semi = parameters.find(';');
        apply_parameter(parameters.substr(0, semi), style);
        if (semi == std::string_view::npos) break;
        parameters.remove_prefix(semi + 1);
      }
      i += n - 1;
    }
    // After a sequence `i` stands on its `m`; without one it is still on the ESC, so that single
    // byte is dropped and the rest becomes text.
    run = i + 1;
  }
  flush(line.size());
  return out;
}

void shorten_long_line(PieceLine& line) {
  constexpr std::size_t kLongLine = 960, kKeep = 120, kLongPiece = 280, kLongLastPiece = 160;
  std::vector<std::size_t> counts;
  std::size_t total = 0;
  for (const Piece& piece : line) {
    counts.push_back(char_count(piece.text));
    total += counts.back();
  }
  if (total < kLongLine) return;
  PieceLine out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    Piece& piece = line[i];
    const bool last = i + 1 == line.size();
    const std::size_t n = counts[i];
    // Each limit is above what is kept (280 over 240, 160 over 120), so head and tail cannot
    // overlap and `n - kept` stays positive.
    if (piece.marks_change() || n <= (last ? kLongLastPiece : kLongPiece)) {
      out.push_back(std::move(piece));
      continue;
    }
    const std::size_t kept = last ? kKeep : 2 * kKeep;
    const std::string_view text = piece.text;
    out.push_back(Piece{std::string(text.substr(0, byte_offset(text, kKeep))), piece.colour, piece.bold});
    out.push_back(Piece{fmt::format(" … {} characters … ", n - kept), Colour::DarkGray, false});
    if (!last) out.push_back(Piece{std::string(text.substr(byte_offset(text, n - kKeep))), piece.colour, piece.bold});
  }
  line = std::move(out);
}

}  // namespace tui::components::text_pair_view
