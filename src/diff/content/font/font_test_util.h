// Tiny fonts built byte by byte for the font tests.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace diff::content::font::testing {

// Only the low 16 bits are written, so callers can pass wider values and negatives already turned
// into two's complement.
inline void be16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}
inline void be32(std::string& out, std::uint32_t v) {
  be16(out, v >> 16);
  be16(out, v & 0xFFFF);
}
inline void le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
inline std::string utf16be(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) be16(out, c);
  return out;
}

using Tables = std::vector<std::pair<std::string, std::string>>;

// Lays out fonts whose tables start after every directory; one font with
// `tag` 0 is a plain font, else a collection of them.
inline std::string layout(const std::vector<Tables>& fonts, bool collection,
                          std::uint32_t flavor = 0x00010000) {
  // A collection header takes 12 bytes and 4 per font. Two default fonts of 10 tables have
  // directories of 12 + 160 = 172 bytes at 20 and 192, and the table data begins at 364, where
  // `at` ends up.
  std::uint32_t header = collection ? 12 + 4 * static_cast<std::uint32_t>(fonts.size()) : 0;
  std::vector<std::uint32_t> directory_at;
  std::uint32_t at = header;
  for (const Tables& t : fonts) {
    directory_at.push_back(at);
    at += 12 + 16 * static_cast<std::uint32_t>(t.size());
  }
  std::string out;
  if (collection) {
    out += "ttcf";
    be32(out, 0x00010000);
    be32(out, static_cast<std::uint32_t>(fonts.size()));
    for (std::uint32_t d : directory_at) be32(out, d);
  }
  std::string body;
  for (const Tables& t : fonts) {
    be32(out, flavor);
    be16(out, static_cast<std::uint32_t>(t.size()));
    be16(out, 0);
    be16(out, 0);
    be16(out, 0);
    for (const auto& [tag, data] : t) {
      out += tag;
      be32(out, 0);
      // Offsets count from the start of the file, even inside a collection, and must be taken
      // before the table is appended.
      be32(out, at + static_cast<std::uint32_t>(body.size()));
      be32(out, static_cast<std::uint32_t>(data.size()));
      body += data;
      // Tables are padded to 4 bytes, while the directory keeps the length without padding.
      body.resize((body.size() + 3) & ~std::size_t{3}, '\0');
    }
  }
  return out + body;
}

// A glyph without contours gets no outline data at all, only an advance, as the space does.
struct TestGlyph {
  // Contours of on-curve points.
  std::vector<std::vector<std::array<int, 2>>> contours;
  std::uint16_t advance = 500;
};

struct TestFont {
  std::u16string family = u"Tiny";
  std::vector<TestGlyph> glyphs{
      {{{{0, 0}, {0, 700}, {400, 700}, {400, 0}}}, 500},  // .notdef
      {{{{0, 0}, {250, 700}, {500, 0}}}, 600},            // A
      {{{{50, 0}, {50, 700}, {450, 700}, {450, 0}}}, 550},  // B
      {{}, 250},                                           // space
  };
  // Pairs of code point and glyph id; their order here is the order in which the mapped members
  // are listed.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> cmap{{0x20, 3}, {0x41, 1}, {0x42, 2}};
  // Indexes into the standard names, or nothing for a version 3 table.
  std::vector<std::uint16_t> post{0, 36, 37, 3};
  bool os2 = true;
  std::uint16_t fs_selection = 0;

  std::string cmap_table() const {
    std::string sub;
    // Every pair gets a segment of its own, and one more closes the list at 0xFFFF.
    const std::uint32_t segments = static_cast<std::uint32_t>(cmap.size()) + 1;
    be16(sub, 4);
    // 14 fixed bytes, 2 of padding and four 2-byte arrays: 3 pairs make 4 segments and 48 bytes.
    be16(sub, 16 + 8 * segments);
    be16(sub, 0);
    be16(sub, segments * 2);
    be16(sub, 0);
    be16(sub, 0);
    be16(sub, 0);
    for (auto [c, g] : cmap) be16(sub, c);
    be16(sub, 0xFFFF);
    be16(sub, 0);
    for (auto [c, g] : cmap) be16(sub, c);
    be16(sub, 0xFFFF);
    // The delta works modulo 65536: for 0x41 and glyph 1 it is 0xFFC0, and 0x41 + 0xFFC0 wraps to
    // 1.
    for (auto [c, g] : cmap) be16(sub, (g - c) & 0xFFFF);
    // Added to 0xFFFF this wraps to 0, so the closing segment maps to glyph 0.
    be16(sub, 1);
    for (std::uint32_t i = 0; i < segments; ++i) be16(sub, 0);
    std::string table;
    be16(table, 0);
    be16(table, 1);
    be16(table, 3);
    be16(table, 1);
    be32(table, 12);
    return table + sub;
  }

  std::string name_table() const {
    const std::string family_bytes = utf16be(family);
    const std::string style = utf16be(u" Regular ");
    std::string table;
    be16(table, 0);
    be16(table, 2);
    // The strings start after the 6-byte header and two records of 12 bytes, at 30; record offsets
    // count from there, so the style follows the 8 bytes of "Tiny" at 8.
    be16(table, 6 + 2 * 12);
    for (auto [id, bytes, offset] :
         {std::tuple{1, &family_bytes, 0u},
          std::tuple{2, &style, static_cast<unsigned>(family_bytes.size())}}) {
      be16(table, 3);
      be16(table, 1);
      be16(table, 0x0409);
      be16(table, id);
      be16(table, static_cast<std::uint32_t>(bytes->size()));
      be16(table, offset);
    }
    return table + family_bytes + style;
  }

  Tables tables() const {
    std::string glyf, loca, hmtx;
    for (const TestGlyph& g : glyphs) {
      // The offset is noted before any outline is written, so an empty glyph shares its offset
      // with the next entry and has length 0.
      be32(loca, static_cast<std::uint32_t>(glyf.size()));
      be16(hmtx, g.advance);
      be16(hmtx, 0);
      if (g.contours.empty()) continue;
      be16(glyf, static_cast<std::uint32_t>(g.contours.size()));
      for (int i = 0; i < 4; ++i) be16(glyf, 0);  // bounds, unused by the readers here
      std::uint32_t end = 0;
      for (const auto& c : g.contours) {
        end += static_cast<std::uint32_t>(c.size());
        // The format stores the index of each contour's last point, counted across the glyph: 3
        // for a first contour of four points.
        be16(glyf, end - 1);
      }
      be16(glyf, 0);
      // Flag 1 marks a point on the curve and leaves the short forms off, so each coordinate is a
      // 16-bit difference.
      for (const auto& c : g.contours) glyf.append(c.size(), '\x01');
      for (int axis = 0; axis < 2; ++axis) {
        // The previous value restarts for each axis but carries over from one contour to the next.
        // The x values 0, 250, 500 are written as 0, 250, 250.
        int last = 0;
        for (const auto& c : g.contours) {
          for (const auto& p : c) {
            be16(glyf, static_cast<std::uint32_t>(p[axis] - last) & 0xFFFF);
            last = p[axis];
          }
        }
      }
      glyf.resize((glyf.size() + 3) & ~std::size_t{3}, '\0');
    }
    // One entry more than there are glyphs, so that the last one has an end.
    be32(loca, static_cast<std::uint32_t>(glyf.size()));
    const auto count = static_cast<std::uint32_t>(glyphs.size());

    std::string head;
    be32(head, 0x00010000);
    be32(head, 0x00010000);
    be32(head, 0);
    be32(head, 0x5F0F3CF5);
    be16(head, 0);
    be16(head, 1000);
    head.append(16, '\0');
    for (int i = 0; i < 4; ++i) be16(head, 0);
    be16(head, 0);
    be16(head, 8);
    be16(head, 2);
    be16(head, 1);  // long offsets
    be16(head, 0);

    std::string hhea;
    be32(hhea, 0x00010000);
    be16(hhea, 800);
    be16(hhea, static_cast<std::uint32_t>(-200) & 0xFFFF);
    be16(hhea, 90);
    hhea.append(24, '\0');
    // Counting every glyph here gives each its own 4-byte record in hmtx.
    be16(hhea, count);

    std::string maxp;
    be32(maxp, 0x00010000);
    be16(maxp, count);
    for (int i = 0; i < 13; ++i) be16(maxp, i == 0 ? 64 : i == 1 ? 8 : 0);

    std::string post_table;
    be32(post_table, post.empty() ? 0x00030000 : 0x00020000);
    // A 16.16 fixed-point angle, here -819200. It goes through a signed integer because converting
    // a negative double straight to unsigned is undefined.
    be32(post_table, static_cast<std::uint32_t>(static_cast<std::int32_t>(-12.5 * 65536)));
    post_table.append(24, '\0');
    if (!post.empty()) {
      be16(post_table, static_cast<std::uint32_t>(post.size()));
      for (std::uint16_t index : post) be16(post_table, index);
    }

    Tables out{{"cmap", cmap_table()}, {"glyf", glyf},       {"head", head},
               {"hhea", hhea},         {"hmtx", hmtx},       {"loca", loca},
               {"maxp", maxp},         {"name", name_table()}, {"post", post_table}};
    if (os2) {
      std::string t;
      be16(t, 4);
      t.append(60, '\0');
      be16(t, fs_selection);
      be16(t, 0x20);
      be16(t, 0x42);
      be16(t, 750);
      be16(t, static_cast<std::uint32_t>(-250) & 0xFFFF);
      be16(t, 100);
      be16(t, 900);
      be16(t, 300);
      t.append(8, '\0');
      be16(t, 480);  // x height
      be16(t, 690);  // cap height
      t.append(6, '\0');
      // Directory entries are sorted by tag, and capitals come before lower case, so this table
      // goes first.
      out.insert(out.begin(), {"OS/2", t});
    }
    return out;
  }

  std::string build() const { return layout({tables()}, false); }
};

inline std::string woff(const Tables& tables) {
  std::string directory, data;
  // The data follows the 44-byte header and 20 bytes per table, and its offsets count from the
  // start of the file.
  const std::uint32_t start = 44 + 20 * static_cast<std::uint32_t>(tables.size());
  for (const auto& [tag, table] : tables) {
    uLongf length = compressBound(table.size());
    std::string packed(length, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &length,
             reinterpret_cast<const Bytef*>(table.data()), table.size());
    packed.resize(length);
    // A table that does not shrink is stored as it is; equal packed and unpacked lengths are how
    // WOFF marks that.
    if (packed.size() >= table.size()) packed = table;
    directory += tag;
    be32(directory, start + static_cast<std::uint32_t>(data.size()));
    be32(directory, static_cast<std::uint32_t>(packed.size()));
    be32(directory, static_cast<std::uint32_t>(table.size()));
    be32(directory, 0);
    data += packed;
    data.resize((data.size() + 3) & ~std::size_t{3}, '\0');
  }
  std::string out = "wOFF";
  be32(out, 0x00010000);
  be32(out, start + static_cast<std::uint32_t>(data.size()));
  be16(out, static_cast<std::uint32_t>(tables.size()));
  be16(out, 0);
  out.append(28, '\0');
  return out + directory + data;
}

// Puts an 82-byte header before the font. The flags are written as given, but only 0x10000000
// alters the data, by XOR with 0x50; a compression flag leaves it uncompressed.
inline std::string eot(const std::string& font, std::uint32_t flags) {
  std::string body = font;
  if (flags & 0x10000000) {
    for (char& c : body) c = static_cast<char>(c ^ 0x50);
  }
  std::string out;
  le32(out, 0);  // EOTSize, filled below
  le32(out, static_cast<std::uint32_t>(body.size()));
  le32(out, 0x00020001);
  le32(out, flags);
  out.append(18, '\0');
  out += "LP";
  out.append(46, '\0');
  out += body;
  const auto size = static_cast<std::uint32_t>(out.size());
  // The total size is known only now and is written over the first four bytes, low byte first.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(size >> (8 * i) & 0xFF);
  return out;
}

}  // namespace diff::content::font::testing
