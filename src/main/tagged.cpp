/*
 * Splits text after each line feed and copies every piece behind the same record, which is built
 * once.
 */
#include "main/tagged.h"

#include "tui/osc1717.h"

namespace veltrane {

std::string tagged(std::string_view text, const std::optional<std::string>& tag_path) {
  if (!tag_path) return std::string(text);
  const std::string record = tui::osc1717::record('f', std::nullopt, std::nullopt, *tag_path);
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The line feed stays with its line: "a\nb" gives pieces of 2 and 1 bytes.
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    out += record;
    out += text.substr(0, length);
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace veltrane
