/*
 * Decodes bitmaps, either whole files or the headerless kind inside icons, into RGBA pixels with
 * the top row first. Both entry points go through decode_at: read_layout checks the header and
 * collects size, masks and palette, then read_rows or read_rle fills a blank canvas. Layout is
 * what the steps share, and the readers rely on its checks, such as a palette that is never empty
 * at 8 bits or fewer. Offsets are compared with the input's size before the bytes behind them are
 * read, and input that is too short ends in an error.
 */
#include "diff/picture/bmp.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "diff/picture/limits.h"

namespace diff::picture::bmp {

namespace {

// Little-endian read without a bounds check; the caller must know that four bytes exist at `at`.
// The cast to an unsigned byte keeps a negative char from spreading its sign bits.
std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

// A channel mask and what a masked value becomes in 8 bits.
struct Mask {
  // A mask of 0 means the channel is absent, and get() then returns 0 without dividing by an empty
  // range.
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Mask(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
  }
  std::uint8_t get(std::uint32_t v) const {
    if (mask == 0) return 0;
    const std::uint32_t x = (v & mask) >> shift;
    const std::uint32_t top = (bits >= 32 ? 0xffffffffu : (1u << bits) - 1);
    // Scales to 0..255 with rounding. For mask 0x7c00, shift is 10 and top is 31, so a stored 16
    // becomes (16 * 255 + 15) / 31 = 132. The 64-bit product leaves room for wide masks.
    return static_cast<std::uint8_t>((std::uint64_t{x} * 255 + top / 2) / top);
  }
};

struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // colour rows
  bool top_down = false;
  std::uint16_t bpp = 0;
  std::uint32_t compression = kRgb;
  std::vector<std::array<std::uint8_t, 3>> palette;
  Mask r, g, b, a;
};

// The header at `dib` (whose first field is its own size); the palette and
// masks follow it.
common::Result<Layout> read_layout(std::string_view bytes, std::size_t dib, bool icon, std::size_t& after) {
  if (bytes.size() < dib + 4) return common::fail("a truncated bitmap header");
  const std::uint32_t size = le32(bytes, dib);
  // From here the whole header lies inside `bytes`, so the fixed fields below need no checks of
  // their own: the short form reads up to byte 12, the long one up to byte 36.
  if (size < 12 || bytes.size() - dib < size) return common::fail("a truncated bitmap header");
  Layout l;
  std::int64_t w = 0, h = 0;
  std::uint32_t colours = 0;
  // The short header has 16-bit sizes and no compression or colour count, so those keep their
  // defaults of kRgb and 0.
  bool core = size < 40;
  if (core) {
    w = le16(bytes, dib + 4);
    h = le16(bytes, dib + 6);
    l.bpp = le16(bytes, dib + 10);
  } else {
    w = static_cast<std::int32_t>(le32(bytes, dib + 4));
    h = static_cast<std::int32_t>(le32(bytes, dib + 8));
    l.bpp = le16(bytes, dib + 14);
    l.compression = le32(bytes, dib + 16);
    colours = le32(bytes, dib + 32);
  }
  // An icon's height counts the colour rows and the mask rows together: 64 stands for a picture 32
  // high.
  if (icon) h /= 2;
  // A negative height marks rows stored from the top. In 64 bits even the lowest 32-bit value can
  // be negated, and the range check below then turns it away.
  if (h < 0) {
    l.top_down = true;
    h = -h;
  }
  if (w <= 0 || h <= 0 || w > 0x7fffffff || h > 0x7fffffff) return common::fail("a bitmap of no size");
  l.width = static_cast<std::uint32_t>(w);
  l.height = static_cast<std::uint32_t>(h);
  // Must come before decode_at allocates the canvas, since the size is only a claim of the header.
  if (auto fits = check_canvas(l.width, l.height); !fits) return std::unexpected(fits.error());
  after = dib + size;
  const bool fields = l.compression == kBitfields || l.compression == kAlphaBitfields;
  if (fields) {
    std::size_t masks_at = dib + 40;
    const std::size_t n = l.compression == kAlphaBitfields ? 4 : 3;
    // The masks start 40 bytes in. A header too short to contain them has them behind it, so
    // `after` moves past them: with size 40 and three masks it becomes dib + 52.
    if (size < 40 + 4 * n) {
      if (bytes.size() < after + 4 * n - (size - 40)) return common::fail("a truncated bitmap header");
      after = dib + 40 + 4 * n;
    }
    l.r = Mask(le32(bytes, masks_at));
    l.g = Mask(le32(bytes, masks_at + 4));
    l.b = Mask(le32(bytes, masks_at + 8));
    // Three-mask bitmaps have an alpha mask only when the header itself is long enough to include
    // a fourth.
    if (n == 4 || size >= 56) l.a = Mask(le32(bytes, masks_at + 12));
  } else if (l.compression == kRgb && (l.bpp == 16 || l.bpp == 32)) {
    if (l.bpp == 16) {
      l.r = Mask(0x7c00), l.g = Mask(0x03e0), l.b = Mask(0x001f);
    } else {
      l.r = Mask(0xff0000), l.g = Mask(0xff00), l.b = Mask(0xff);
      // An icon's fourth byte is alpha; a plain bitmap's is padding.
      if (icon) l.a = Mask(0xff000000);
    }
  } else if (l.compression != kRgb && l.compression != kRle8 && l.compression != kRle4) {
    return common::fail("a bitmap compression this reader cannot read");
  }
  if (l.bpp <= 8) {
    if (l.bpp != 1 && l.bpp != 2 && l.bpp != 4 && l.bpp != 8) return common::fail("a bitmap of an unknown depth");
    // A count of 0 or one beyond the depth means the full palette: at 8 bits, 0 and 1000 both give
    // 256 entries, while 16 gives 16.
    const std::uint32_t n = colours == 0 || colours > (1u << l.bpp) ? 1u << l.bpp : colours;
    const std::size_t entry = core ? 3 : 4;
    if (bytes.size() - after < n * entry) return common::fail("a truncated bitmap palette");
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::size_t at = after + i * entry;
      // Entries are stored blue, green, red and turned round here; a fourth byte is skipped.
      l.palette.push_back({static_cast<std::uint8_t>(bytes[at + 2]), static_cast<std::uint8_t>(bytes[at + 1]),
                           static_cast<std::uint8_t>(bytes[at])});
    }
    after += n * entry;
  } else if (l.bpp != 16 && l.bpp != 24 && l.bpp != 32) {
    return common::fail("a bitmap of an unknown depth");
  }
  if ((l.compression == kRle8 && l.bpp != 8) || (l.compression == kRle4 && l.bpp != 4))
    return common::fail("a bitmap compression this reader cannot read");
  return l;
}

void put_index(const Layout& l, std::uint8_t* px, std::uint32_t index) {
  // A short palette can be indexed past its end, and such pixels take the first colour.
  if (index >= l.palette.size()) index = 0;
  px[0] = l.palette[index][0];
  px[1] = l.palette[index][1];
  px[2] = l.palette[index][2];
  px[3] = 255;
}

std::uint8_t* row_of(Rgba& out, const Layout& l, std::uint32_t stored_row) {
  // Rows normally run from the bottom up: with height 3, stored row 0 is picture row 2.
  const std::uint32_t y = l.top_down ? stored_row : l.height - 1 - stored_row;
  return out.pixels.data() + std::size_t{y} * l.width * 4;
}

common::Result<void> read_rows(std::string_view bytes, std::size_t at, const Layout& l, Rgba& out) {
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  const std::size_t stride = (std::size_t{l.width} * l.bpp + 31) / 32 * 4;
  // The offset is tested first because the subtraction would wrap otherwise, and dividing by the
  // stride avoids a product of header values.
  if (at > bytes.size() || (bytes.size() - at) / stride < l.height) return common::fail("a truncated bitmap");
  for (std::uint32_t r = 0; r < l.height; ++r) {
    const std::string_view row = bytes.substr(at + stride * r, stride);
    std::uint8_t* px = row_of(out, l, r);
    for (std::uint32_t x = 0; x < l.width; ++x, px += 4) {
      if (l.bpp <= 8) {
        const std::size_t bit = std::size_t{x} * l.bpp;
        const unsigned byte = static_cast<std::uint8_t>(row[bit / 8]);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        put_index(l, px, byte >> (8 - l.bpp - bit % 8) & ((1u << l.bpp) - 1));
        continue;
      }
      std::uint32_t v = 0;
      for (unsigned k = 0; k < l.bpp / 8u; ++k) v |= std::uint32_t{static_cast<std::uint8_t>(row[x * (l.bpp / 8) + k])} << (8 * k);
      if (l.bpp == 24) {
        px[0] = static_cast<std::uint8_t>(v >> 16), px[1] = static_cast<std::uint8_t>(v >> 8), px[2] = static_cast<std::uint8_t>(v);
        px[3] = 255;
        continue;
      }
      px[0] = l.r.get(v), px[1] = l.g.get(v), px[2] = l.b.get(v);
      px[3] = l.a.mask ? l.a.get(v) : 255;
    }
  }
  return {};
}

common::Result<void> read_rle(std::string_view bytes, std::size_t at, const Layout& l, Rgba& out) {
  // The header's pixel offset may point anywhere.
  if (at > bytes.size()) return common::fail("a truncated bitmap");
  std::uint32_t x = 0, r = 0;
  // Pixels outside the canvas are dropped, but x still advances, so an overlong run cannot spill
  // into the next row.
  const auto put = [&](std::uint32_t index) {
    if (x < l.width && r < l.height) put_index(l, row_of(out, l, r) + std::size_t{x} * 4, index);
    ++x;
  };
  // Pixels the stream skips stay transparent.
  while (r < l.height) {
    // `at` never passes the end, since each step forward is checked first, so this subtraction
    // cannot wrap.
    if (bytes.size() - at < 2) return common::fail("a truncated bitmap");
    const unsigned n = static_cast<std::uint8_t>(bytes[at]), v = static_cast<std::uint8_t>(bytes[at + 1]);
    at += 2;
    if (n > 0) {
      // A run repeats one byte n times; at 4 bits it alternates the two halves, high one first.
      for (unsigned i = 0; i < n; ++i) put(l.bpp == 8 ? v : (i % 2 ? v & 15 : v >> 4));
    } else if (v == 0) {
      x = 0, ++r;
    } else if (v == 1) {
      return {};
    } else if (v == 2) {
      // A jump moves right and down by two unsigned bytes; going past the last row ends the loop.
      if (bytes.size() - at < 2) return common::fail("a truncated bitmap");
      x += static_cast<std::uint8_t>(bytes[at]);
      r += static_cast<std::uint8_t>(bytes[at + 1]);
      at += 2;
    } else {
      const std::size_t len = l.bpp == 8 ? v : (v + 1) / 2;
      // Literal pixels are padded to an even byte count: 5 pixels at 4 bits take 3 bytes, and 4
      // are skipped.
      const std::size_t padded = (len + 1) / 2 * 2;
      if (bytes.size() - at < padded) return common::fail("a truncated bitmap");
      for (unsigned i = 0; i < v; ++i) {
        const unsigned byte = static_cast<std::uint8_t>(bytes[at + (l.bpp == 8 ? i : i / 2)]);
        put(l.bpp == 8 ? byte : (i % 2 ? byte & 15 : byte >> 4));
      }
      at += padded;
    }
  }
  return {};
}

common::Result<Still> decode_at(std::string_view bytes, std::size_t dib, std::optional<std::size_t> pixels_at,
                                bool icon) {
  std::size_t after = 0;
  auto layout = read_layout(bytes, dib, icon, after);
  if (!layout) return std::unexpected(std::move(layout.error()));
  const Layout& l = *layout;
  Rgba out = blank(l.width, l.height);
  // A file gives its own pixel offset, while an icon's pixels follow straight after the header,
  // masks and palette.
  const std::size_t at = pixels_at.value_or(after);
  auto read = l.compression == kRle8 || l.compression == kRle4 ? read_rle(bytes, at, l, out) : read_rows(bytes, at, l, out);
  if (!read) return std::unexpected(std::move(read.error()));
  const bool alpha = l.a.mask != 0;
  if (icon) {
    // An alpha channel that is zero throughout is treated as unused, or the whole icon would
    // vanish.
    bool any_alpha = false;
    if (alpha) {
      for (std::size_t i = 3; i < out.pixels.size() && !any_alpha; i += 4) any_alpha = out.pixels[i] != 0;
    }
    if (!any_alpha) {
      // Without alpha the mask after the colour rows says what shows.
      const std::size_t colour = (std::size_t{l.width} * l.bpp + 31) / 32 * 4 * l.height;
      const std::size_t stride = (std::size_t{l.width} + 31) / 32 * 4;
      const std::size_t mask_at = at + colour;
      // If the mask is cut short, it is ignored as a whole and the icon comes out opaque.
      const bool has_mask = mask_at <= bytes.size() && (bytes.size() - mask_at) / stride >= l.height;
      for (std::uint32_t r = 0; r < l.height; ++r) {
        std::uint8_t* px = row_of(out, l, r);
        for (std::uint32_t x = 0; x < l.width; ++x, px += 4) {
          const bool hidden =
              has_mask && (static_cast<std::uint8_t>(bytes[mask_at + stride * r + x / 8]) >> (7 - x % 8) & 1);
          px[3] = hidden ? 0 : 255;
          // Hidden pixels become four zero bytes whatever colour was stored beneath them.
          if (hidden) std::memset(px, 0, 3);
        }
      }
    }
    return Still{std::move(out), ColorType::Rgba8};
  }
  return Still{std::move(out), alpha ? ColorType::Rgba8 : ColorType::Rgb8};
}

}  // namespace

common::Result<Still> decode(std::string_view bytes) {
  // The 14-byte file header must be complete, because the pixel offset is read from its last four
  // bytes.
  if (bytes.size() < 14 || bytes.substr(0, 2) != "BM") return common::fail("a truncated bitmap header");
  return decode_at(bytes, 14, le32(bytes, 10), false);
}

common::Result<Still> decode_icon_bitmap(std::string_view bytes) { return decode_at(bytes, 0, std::nullopt, true); }

}  // namespace diff::picture::bmp
