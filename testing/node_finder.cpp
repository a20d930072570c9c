/*
 * Scans a parsed snippet's nodes, narrowing by kind and then by source text, and counts the
 * survivors until the wanted one turns up.
 */
#include "testing/node_finder.h"

#include <stdexcept>

#include <fmt/format.h>

#include "code/metadata.h"

namespace test_support {

code::NodeId find_node(const code::Code& code, std::string_view kind,
                       std::optional<std::string_view> text, std::size_t nth) {
  const auto describe = [&] {
    return fmt::format("node #{} of kind {}{}", nth, kind, text ? fmt::format(" with text {:?}", *text) : "");
  };
  const code::metadata::MetadataRef meta = code::metadata::metadata_of(code);
  // Inner nodes carry no text of their own: their span comes from the tree.
  std::size_t seen = 0;
  for (const auto& [id, node] : meta->node_metadata) {
    if (node.kind != kind) continue;
    if (text) {
      const TSNode ts = meta->nodes->at(id);
      const std::uint32_t start = ts_node_start_byte(ts);
      // Both byte offsets index the whole snippet, so the node's text is cut out by start and
      // length.
      if (std::string_view(code.text).substr(start, ts_node_end_byte(ts) - start) != *text) continue;
    }
    // Only nodes that passed both filters are counted, so an nth of 0 returns the first match.
    if (seen++ == nth) return id;
  }
  throw std::out_of_range("no " + describe());
}

}  // namespace test_support
