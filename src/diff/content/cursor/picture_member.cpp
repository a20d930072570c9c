#include "diff/content/cursor/picture_member.h"

namespace diff::content::cursor {

// Cursor pictures open once pictures can be compared; until then a changed
// size is listed without a detail.
common::Result<container::MemberContent> picture_member(std::span<const Frame>, std::string_view,
                                                        std::uint64_t) {
  return common::fail("cursor pictures are not compared yet");
}

// Until SVG images can be drawn they are compared as their text.
common::Result<container::MemberContent> svg_member(std::string bytes, std::uint32_t) {
  return container::BytesContent{std::move(bytes)};
}

}  // namespace diff::content::cursor
