/*
 * Steps a position over bytes: from (2, 5), "bc" leads to (2, 7) but "a\nbc" to (3, 2), because a
 * line feed restarts the column.
 */
#include "diff/text/position.h"

#include <algorithm>

namespace diff::text {

Position advance(Position from, std::string_view bytes) {
  const std::size_t last_feed = bytes.rfind('\n');
  if (last_feed == std::string_view::npos) return {from.row, from.column + bytes.size()};
  const auto feeds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  return {from.row + feeds, bytes.size() - last_feed - 1};
}

}  // namespace diff::text
