/*
 * Rewrites the type byte at offset 2 in a copy, and returns any other input, including short ones,
 * unchanged.
 */
#include "diff/content/cursor/icon_directory.h"

namespace diff::content::cursor {

std::string icon_directory(std::string_view bytes) {
  std::string copy(bytes);
  if (copy.size() >= 6 && copy.compare(0, 4, std::string_view("\0\0\2\0", 4)) == 0 &&
      (copy[4] != 0 || copy[5] != 0)) {
    copy[2] = 1;
  }
  return copy;
}

}  // namespace diff::content::cursor
