/*
 * Restyles a byte range of a line by walking its spans with a running offset and cutting each span
 * that overlaps into at most three parts.
 */
#include "tui/widgets/code_viewer/paint_columns.h"

#include <algorithm>
#include <string>

namespace tui::widgets::code_viewer {

namespace {
std::size_t char_start(const std::string& s, std::size_t at) {
  while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}
}  // namespace

term::Line paint_columns(const std::vector<term::Span>& spans, std::size_t start, std::size_t end,
                         const term::Style& style) {
  term::Line out;
  std::size_t offset = 0;
  for (const term::Span& span : spans) {
    const std::size_t len = span.content.size();
    const std::size_t begin = offset;
    offset += len;
    // An empty range or a span outside it is copied whole.
    if (start >= end || begin + len <= start || begin >= end) {
      out.spans.push_back(span);
      continue;
    }
    // Clamped before subtracting, since unsigned offsets would wrap when the range starts before
    // this span.
    const std::size_t a = char_start(span.content, std::min(start > begin ? start - begin : 0, len));
    const std::size_t b = char_start(span.content, std::min(end > begin ? end - begin : 0, len));
    if (a > 0) out.spans.emplace_back(span.content.substr(0, a), span.style);
    if (b > a) out.spans.emplace_back(span.content.substr(a, b - a), span.style.patched(style));
    if (b < len) out.spans.emplace_back(span.content.substr(b), span.style);
  }
  return out;
}

}  // namespace tui::widgets::code_viewer
