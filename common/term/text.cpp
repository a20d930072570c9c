/*
 * Splits text into lines and lines into styled graphemes of one or two columns, and measures
 * widths by summing over spans.
 */
#include "common/term/text.h"

#include "common/printable.h"
#include "common/text_width.h"
#include "common/utf8_decode.h"

namespace term {

std::size_t Span::width() const { return common::text_width(content); }

std::size_t Line::width() const {
  std::size_t w = 0;
  for (const Span& s : spans) w += s.width();
  return w;
}

// There is one line more than there are line feeds, and a carriage return before a feed is
// dropped: "a\r\nb\n" gives a, b and an empty line. Empty text gives one empty line.
Text Text::raw(std::string_view text, Style style) {
  Text out;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    std::string_view part = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
    out.lines.emplace_back(std::string(part), style);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

std::vector<Grapheme> graphemes(const Line& line) {
  std::vector<Grapheme> out;
  for (const Span& span : line.spans) {
    const Style style = line.style.patched(span.style);
    const std::string_view text = span.content;
    for (std::size_t pos = 0; pos < text.size();) {
      const common::Decoded d = common::decode_utf8(text, pos);
      char32_t c = d.valid ? d.code_point : common::kReplacementCharacter;
      if (common::needs_escape(c)) c = common::kReplacementCharacter;
      pos += d.length;
      const int width = common::char_width(c);
      if (width == 0) {
        // The list spans the whole line, so a mark that opens a span joins the last grapheme of
        // the span before it and takes that one's style.
        if (!out.empty()) common::append_utf8(out.back().symbol, c);
        continue;
      }
      Grapheme g{{}, width, style};
      common::append_utf8(g.symbol, c);
      out.push_back(std::move(g));
    }
  }
  return out;
}

}  // namespace term
