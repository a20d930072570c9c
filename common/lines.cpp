/*
 * Four ways to cut text at '\n', differing in what happens to '\r', to the newline and to an empty
 * last line. They return views into the caller's text, which must outlive them.
 */
#include "common/lines.h"

namespace common {

// "a\r\nb\n" gives "a", "b" and "", and empty text gives one empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Gives one line more than there are newlines: "a\r\n" becomes "a\r" and "".
std::vector<std::string_view> split_lines_keeping_cr(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
       nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// A newline ends a line here, so "a\n" gives just "a" and empty text gives no lines.
std::vector<std::string_view> split_terminated_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      // Without a newline the rest is taken as it is, a final '\r' included, unlike in
      // split_lines.
      lines.push_back(text.substr(start));
      break;
    }
    std::size_t end = lf;
    // The bound keeps an empty line from looking at the byte before its start.
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

// Each newline stays with its line, so the pieces joined in order give the text back.
std::vector<std::string_view> split_lines_with_feeds(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace common
