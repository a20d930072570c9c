// Styled text: spans of one style, lines of spans, texts of lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/term/style.h"

namespace term {

enum class Alignment { Left, Center, Right };

struct Span {
  std::string content;
  Style style;

  Span() = default;
  Span(std::string text, Style s = {}) : content(std::move(text)), style(s) {}  // NOLINT: implicit on purpose
  Span(const char* text, Style s = {}) : content(text), style(s) {}            // NOLINT
  std::size_t width() const;
};

struct Line {
  std::vector<Span> spans;
  Style style;  // under every span's own
  std::optional<Alignment> alignment;

  Line() = default;
  Line(std::vector<Span> s, Style st = {}) : spans(std::move(s)), style(st) {}  // NOLINT
  Line(std::string text, Style st = {}) : style(st) { spans.emplace_back(std::move(text)); }  // NOLINT
  Line(const char* text, Style st = {}) : style(st) { spans.emplace_back(text); }            // NOLINT

  std::size_t width() const;
  Line& aligned(Alignment a) { alignment = a; return *this; }
};

struct Text {
  std::vector<Line> lines;
  Style style;

  Text() = default;
  Text(std::vector<Line> l) : lines(std::move(l)) {}  // NOLINT
  // One line per line feed of `text`.
  static Text raw(std::string_view text, Style style = {});
};

}  // namespace term

namespace term {

// One cell's worth of a line, as the buffer will show it.
struct Grapheme {
  std::string symbol;
  int width;  // 1 or 2
  Style style;
};

// The line cut into graphemes with the buffer's own rules: characters the
// sanitiser flags become U+FFFD, zero-width marks join the grapheme before
// them (and are dropped at the start), each span's style lies over the
// line's.
std::vector<Grapheme> graphemes(const Line& line);

}  // namespace term
