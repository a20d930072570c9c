/*
 * Reads the header and table directory of each font in SFNT data, then finds tables in them by
 * tag. fonts() tells a single font from a collection and hands each header offset to face_at,
 * which checks bounds before it reads. Table ranges are not checked there but in Face::table, so a
 * font with one bad entry still loads. Each Face keeps the whole data, because table offsets count
 * from its start even inside a collection.
 */
#include "diff/content/font/sfnt.h"

#include <fmt/format.h>

namespace diff::content::font {

namespace {

constexpr std::uint32_t tag_of(std::string_view tag) {
  std::uint32_t value = 0;
  // Big-endian, as in the file: "OTTO" is 0x4F54544F. The cast stops a negative char from smearing
  // ones over the higher bytes.
  for (char c : tag) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

constexpr std::uint32_t kTrueType = 0x00010000;
constexpr std::uint32_t kOtto = tag_of("OTTO");
constexpr std::uint32_t kTrue = tag_of("true");
constexpr std::uint32_t kCollection = tag_of("ttcf");

bool is_font_tag(std::uint32_t tag) { return tag == kTrueType || tag == kOtto || tag == kTrue; }

common::Result<Face> face_at(Bytes data, std::uint32_t offset, std::uint32_t index) {
  if (!data.holds(offset, 12)) return common::fail("a font header past the end");
  if (!is_font_tag(data.u32(offset))) return common::fail("an unknown font tag");
  const std::uint16_t count = data.u16(offset + 4);
  // Widened to 64 bits so that an offset near 4 GiB cannot wrap round and pass.
  if (!data.holds(std::uint64_t{offset} + 12, std::uint64_t{count} * 16)) {
    return common::fail("a table directory past the end");
  }
  Face face{index, data, {}};
  face.tables.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = std::uint64_t{offset} + 12 + std::uint64_t{i} * 16;
    // An entry is tag, checksum, offset and length; the checksum at +4 is skipped.
    face.tables.push_back({data.u32(at), data.u32(at + 8), data.u32(at + 12)});
  }
  return face;
}

}  // namespace

Bytes Face::table(std::string_view tag) const {
  const std::uint32_t wanted = tag_of(tag);
  for (const Table& t : tables) {
    if (t.tag != wanted) continue;
    // The first entry with the tag decides, even if it does not fit and a later duplicate would.
    if (!data.holds(t.offset, t.length)) return {};
    return data.slice(t.offset, t.length);
  }
  return {};
}

common::Result<std::vector<Face>> fonts(std::string_view bytes) {
  const Bytes data(bytes);
  const std::uint32_t tag = data.u32(0);
  if (data.size() < 12 || (!is_font_tag(tag) && tag != kCollection)) {
    return common::fail(common::Error("an unknown font tag").context("reading the font"));
  }
  std::vector<Face> faces;
  if (tag != kCollection) {
    auto face = face_at(data, 0, 0);
    if (!face) return common::fail(std::move(face.error()).context("reading the font"));
    faces.push_back(std::move(*face));
    return faces;
  }
  const std::uint32_t count = data.u32(8);
  if (!data.holds(12, std::uint64_t{count} * 4)) return faces;
  // Tested after the fit, so an absurd count in a short file gives no fonts, while 300 offsets
  // that do fit are an error.
  if (count > kMaxCollection) return common::fail(fmt::format("a collection of {} fonts", count));
  for (std::uint32_t i = 0; i < count; ++i) {
    auto face = face_at(data, data.u32(12 + std::uint64_t{i} * 4), i);
    if (!face) return common::fail(std::move(face.error()).context("reading the font collection"));
    faces.push_back(std::move(*face));
  }
  return faces;
}

}  // namespace diff::content::font
