/*
 * Cuts a node's byte range out of the source without copying, so the result is usable only while
 * the source text lives.
 */
#include "diff/node_text.h"

#include "common/utf8.h"

namespace diff {

std::string_view node_text(TSNode node, std::string_view source) {
  const std::uint32_t start = ts_node_start_byte(node);
  const std::uint32_t end = ts_node_end_byte(node);
  if (end < start || end > source.size()) return {};
  const std::string_view text = source.substr(start, end - start);
  return common::is_valid_utf8(text) ? text : std::string_view{};
}

}  // namespace diff
