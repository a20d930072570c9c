/*
 * Gives every covered glyph id a printable name, taken from the first source that applies: a
 * version 1.0 "post" table, a version 2.0 one, the CFF charset, or none. The chosen source fills a
 * list of optional names, where an unset slot means it had nothing to say. A last step then turns
 * every slot into a string, so the result has exactly one entry per id.
 */
#include "diff/content/font/glyph_names.h"

#include <fmt/format.h>
#include <unicode/utf8.h>

#include <optional>

#include "diff/content/font/mac_names.h"

namespace diff::content::font {

namespace {

bool valid_utf8(std::string_view text) {
  std::int32_t i = 0;
  const auto length = static_cast<std::int32_t>(text.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// The cut comes before the UTF-8 check, so a name whose 63rd byte falls inside a multi-byte
// character is replaced by its "gid" form as well.
std::string finished(std::optional<std::string> name, std::uint32_t id) {
  if (name && name->size() > 63) name->resize(63);
  if (!name || name->empty() || !valid_utf8(*name)) return fmt::format("gid{}", id);
  return std::move(*name);
}

// The names of a version 2.0 table: by index, standard below 258, else the
// table's own Pascal strings in order.
std::vector<std::optional<std::string>> post2_names(Bytes post, std::uint32_t glyphs) {
  const std::uint16_t count = post.u16(32);
  std::vector<std::string_view> strings;
  // The strings follow 34 bytes of header and count and two bytes per index: a count of 3 puts the
  // first at 40.
  std::uint64_t at = 34 + std::uint64_t{count} * 2;
  while (at < post.size()) {
    const std::uint8_t length = post.u8(at);
    // A string running past the table ends the list; the ones before it stay usable.
    if (!post.holds(at + 1, length)) break;
    strings.push_back(post.slice(at + 1, length).view());
    at += 1 + length;
  }
  std::vector<std::optional<std::string>> names(glyphs);
  for (std::uint32_t id = 0; id < glyphs && id < count; ++id) {
    if (!post.holds(34 + std::uint64_t{id} * 2, 2)) break;
    const std::uint16_t index = post.u16(34 + std::uint64_t{id} * 2);
    if (index < 258) {
      names[id] = std::string(kMacGlyphNames[index]);
    } else if (index - 258u < strings.size()) {
      // Index 258 is the table's first own string; an index past the last leaves the slot unset.
      names[id] = std::string(strings[index - 258u]);
    }
  }
  return names;
}

}  // namespace

std::vector<std::string> glyph_names(const Face& face, const Outlines& outlines) {
  const Bytes maxp = face.table("maxp");
  const std::uint32_t glyphs = maxp.size() >= 6 ? maxp.u16(4) : 0;
  const Bytes post = face.table("post");
  const std::uint32_t version = post.u32(0);
  std::vector<std::optional<std::string>> names;
  std::uint32_t covered = glyphs;
  if (post.size() >= 32 && version == 0x00010000) {
    names.resize(glyphs);
    for (std::uint32_t id = 0; id < glyphs && id < 258; ++id) {
      names[id] = std::string(kMacGlyphNames[id]);
    }
  } else if (post.size() >= 34 && version == 0x00020000 && post.u16(32) != 0) {
    names = post2_names(post, glyphs);
  } else if (!face.table("CFF ").empty() && outlines.has_charset_names()) {
    covered = outlines.glyph_count();
    names.resize(covered);
    for (std::uint32_t id = 0; id < covered; ++id) names[id] = outlines.charset_name(id);
  } else {
    names.resize(glyphs);
  }
  std::vector<std::string> out;
  out.reserve(covered);
  for (std::uint32_t id = 0; id < covered; ++id) out.push_back(finished(std::move(names[id]), id));
  return out;
}

}  // namespace diff::content::font
