/*
 * Picks one character subtable of a face and streams its pairs to a callback. Each record is
 * sorted into a class by platform and encoding, cut to its own length and kept if its format can
 * be read. The best class that has a subtable is then walked alone, by the walker for its format.
 */
#include "diff/content/font/cmap.h"

namespace diff::content::font {

namespace {

enum Class { kNone, kBasic, kFull, kSymbol };

Class class_of(std::uint16_t platform, std::uint16_t encoding) {
  if (platform == 3 && encoding == 0) return kSymbol;
  if ((platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6))) {
    return kFull;
  }
  // The full-repertoire encodings of platform 0 have already returned above, so here they cannot
  // be taken for basic ones.
  if ((platform == 3 && encoding == 1) || (platform == 0 && encoding != 5) || platform == 2) {
    return kBasic;
  }
  return kNone;
}

bool usable(Bytes sub) {
  const std::uint16_t format = sub.u16(0);
  return sub.size() >= 16 && (format == 4 || format == 12 || format == 13);
}

void format4(Bytes sub, const std::function<bool(char32_t, std::uint32_t)>& each) {
  const std::uint32_t segments = sub.u16(6) / 2u;
  const std::uint32_t ends = 14;
  // The extra 2 steps over the padding field between the end codes and the start codes.
  const std::uint32_t starts = ends + segments * 2 + 2;
  const std::uint32_t deltas = starts + segments * 2;
  const std::uint32_t ranges = deltas + segments * 2;
  // Four arrays of 2 bytes per segment, plus the padding, must fit; a cut subtable maps nothing.
  if (!sub.holds(ends, std::uint64_t{segments} * 8 + 2)) return;
  for (std::uint32_t s = 0; s < segments; ++s) {
    const std::uint16_t end = sub.u16(ends + s * 2);
    const std::uint16_t start = sub.u16(starts + s * 2);
    const std::uint16_t delta = sub.u16(deltas + s * 2);
    const std::uint32_t range_at = ranges + s * 2;
    const std::uint16_t range = sub.u16(range_at);
    // A 32-bit counter lets a segment ending at 0xFFFF finish; a 16-bit one would wrap to 0.
    for (std::uint32_t c = start; c <= end; ++c) {
      std::uint32_t glyph;
      if (range == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        // The range offset counts from the position of its own entry, not from the start of the
        // subtable.
        const std::uint64_t at = std::uint64_t{range_at} + range + 2 * (c - start);
        if (!sub.holds(at, 2)) continue;
        glyph = sub.u16(at);
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      if (!each(c, glyph)) return;
    }
  }
}

void format12(Bytes sub, bool constant, const std::function<bool(char32_t, std::uint32_t)>& each) {
  const std::uint32_t groups = sub.u32(12);
  // The 64-bit index keeps g * 12 from wrapping, and a group count larger than the data stops at
  // the last whole group.
  for (std::uint64_t g = 0; g < groups && sub.holds(16 + g * 12, 12); ++g) {
    const std::uint64_t at = 16 + g * 12;
    const std::uint32_t first = sub.u32(at);
    const std::uint32_t glyph = sub.u32(at + 8);
    // A constant group of glyph 0 maps nothing, however wide.
    if (constant && glyph == 0) continue;
    const std::uint32_t last = sub.u32(at + 4);
    for (std::uint64_t c = first; c <= last; ++c) {
      const std::uint64_t id = constant ? glyph : glyph + (c - first);
      // Ids only grow within a group, so the rest of it would overflow too.
      if (id > 0xFFFFFFFF) break;
      if (!each(static_cast<char32_t>(c), static_cast<std::uint32_t>(id))) return;
    }
  }
}

}  // namespace

void each_mapping(const Face& face, const std::function<bool(char32_t, std::uint32_t)>& each) {
  const Bytes cmap = face.table("cmap");
  const std::uint16_t count = cmap.u16(2);
  Bytes chosen[4];
  for (std::uint32_t i = 0; i < count && cmap.holds(4 + i * 8, 8); ++i) {
    const std::uint32_t at = 4 + i * 8;
    const Class c = class_of(cmap.u16(at), cmap.u16(at + 2));
    if (c == kNone) continue;
    const Bytes rest = cmap.from(cmap.u32(at + 4));
    // A subtable's own length bounds it, the format 4 one in 16 bits.
    const Bytes sub = rest.slice(0, rest.u16(0) == 4 ? rest.u16(2) : rest.u32(4));
    // An unreadable record leaves an earlier choice of the same class in place.
    if (usable(sub)) chosen[c] = sub;
  }
  for (Class c : {kSymbol, kFull, kBasic}) {
    const Bytes sub = chosen[c];
    if (sub.empty()) continue;
    switch (sub.u16(0)) {
      case 4:
        format4(sub, each);
        break;
      case 12:
        format12(sub, false, each);
        break;
      case 13:
        format12(sub, true, each);
        break;
    }
    return;
  }
}

}  // namespace diff::content::font
