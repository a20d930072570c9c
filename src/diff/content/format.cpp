/*
 * Guesses a file's format by trying signatures one after another; the first match wins, so the
 * order of the tests is part of the result. Picture signatures go first, then cursors, SVG, fonts
 * and the remaining kinds. Most tests look at fixed leading bytes, but SVG is parsed, EOT is held
 * against the full length, and PDF is searched for in a window. The names shown for a format come
 * from two tables indexed by its value.
 */
#include "diff/content/format.h"

#include <algorithm>
#include <cstring>

#include "diff/content/cursor.h"
#include "diff/content/svg.h"

namespace diff::content {

namespace {

// Indexed by RasterKind, so the order must follow that enum.
constexpr const char* kRasterNames[] = {
    "PNG", "JPEG", "GIF", "WEBP",    "PNM",      "TIFF", "TGA", "DDS",
    "BMP", "ICO",  "HDR", "OPENEXR", "FARBFELD", "AVIF", "QOI", "PCX",
};
// Indexed by the value less Zip, which is 16: Sfnt is 25 and finds "SFNT" at 9. A new kind needs
// its name at the same place here.
constexpr const char* kOtherNames[] = {
    "ZIP",  "TAR",  "GZIP",  "XZ",  "BZIP2", "CUR", "ANI", "XCURSOR", "HYPRCURSOR",
    "SFNT", "WOFF", "WOFF2", "EOT", "MO",    "QM",  "PDF", "SVG",
};

bool starts_with(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}
bool at(std::string_view bytes, std::size_t offset, std::string_view what) {
  // The size test comes first because substr throws when the offset is past the end.
  return bytes.size() >= offset + what.size() && bytes.substr(offset, what.size()) == what;
}
// `what` at 0, or wholly inside the first `window` bytes.
bool early(std::string_view bytes, std::string_view what, std::size_t window) {
  return bytes.substr(0, std::min(bytes.size(), window)).find(what) != std::string_view::npos;
}
// Checks no bounds, so callers test the length first. The cast keeps bytes from 0x80 up from
// turning negative.
std::uint8_t byte(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

// The decoders' guess among the signatures; only the kinds that are shown
// as pictures are ever answered.
std::optional<RasterKind> raster_guess(std::string_view b) {
  using namespace std::string_view_literals;
  if (starts_with(b, "\x89PNG\r\n\x1a\n"sv)) return RasterKind::Png;
  if (starts_with(b, "\xff\xd8\xff"sv)) return RasterKind::Jpeg;
  if (starts_with(b, "GIF89a"sv) || starts_with(b, "GIF87a"sv)) return RasterKind::Gif;
  if (b.size() >= 12 && starts_with(b, "RIFF"sv) && at(b, 8, "WEBP"sv)) return RasterKind::WebP;
  // The sv suffix keeps the embedded zero; a plain literal would end there and match on "MM"
  // alone.
  if (starts_with(b, "MM\x00\x2a"sv) || starts_with(b, "II\x2a\x00"sv)) return RasterKind::Tiff;
  if (starts_with(b, "BM"sv)) return RasterKind::Bmp;
  if (starts_with(b, "\x00\x00\x01\x00"sv)) return RasterKind::Ico;
  return std::nullopt;
}

bool sfnt(std::string_view b) {
  using namespace std::string_view_literals;
  if (b.size() < 4) return false;
  if (starts_with(b, "ttcf"sv)) return true;
  if (!starts_with(b, "\x00\x01\x00\x00"sv) && !starts_with(b, "OTTO"sv) &&
      !starts_with(b, "true"sv)) {
    return false;
  }
  if (b.size() < 6) return false;
  // Four bytes are a weak signature, so the table count must be plausible too: 00 0C is 12 and
  // passes, 0 or 201 does not. Collections skip this test.
  const unsigned tables = byte(b, 4) << 8 | byte(b, 5);
  return tables >= 1 && tables <= 200;
}

bool eot(std::string_view b) {
  if (b.size() < 36) return false;
  const std::uint32_t size = byte(b, 0) | byte(b, 1) << 8 | byte(b, 2) << 16 |
                             static_cast<std::uint32_t>(byte(b, 3)) << 24;
  // The stored size must equal the file's, so an EOT with trailing bytes is not recognised here,
  // though unwrap_eot would accept it.
  return size == static_cast<std::uint32_t>(b.size()) && byte(b, 34) == 0x4C && byte(b, 35) == 0x50;
}

}  // namespace

std::string Format::name() const {
  if (is_picture_kind()) return kRasterNames[value_];
  return kOtherNames[value_ - Zip];
}

std::optional<Format> sniff(std::string_view b) {
  using namespace std::string_view_literals;
  const std::size_t n = b.size();
  if (auto raster = raster_guess(b)) return Format::picture(*raster);
  // The last two bytes are the image count, in which either byte may be set.
  if (n >= 6 && starts_with(b, "\x00\x00\x02\x00"sv) && (byte(b, 4) | byte(b, 5)) != 0)
    return Format::Cur;
  // The mention is a filter ahead of the parse. An SVG that does not parse or is not
  // self-contained falls through to the tests below.
  if (svg::mentions_svg(b)) {
    if (auto parsed = svg::parsed(b); parsed && (*parsed)->self_contained) return Format::Svg;
  }
  if (sfnt(b)) return Format::Sfnt;
  if (starts_with(b, "wOFF"sv)) return Format::Woff;
  if (starts_with(b, "wOF2"sv)) return Format::Woff2;
  if (eot(b)) return Format::Eot;
  if (starts_with(b, "\xde\x12\x04\x95"sv) || starts_with(b, "\x95\x04\x12\xde"sv))
    return Format::Mo;
  if (starts_with(b, "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd"sv))
    return Format::Qm;
  // The mark may follow other bytes but must end within the first 1024. As this precedes the
  // archive tests, a ZIP with the mark that early is answered as PDF.
  if (early(b, "%PDF-"sv, 1024)) return Format::Pdf;
  if (n >= 12 && starts_with(b, "RIFF"sv) && at(b, 8, "ACON"sv)) return Format::Ani;
  if (starts_with(b, "Xcur"sv)) return Format::Xcursor;
  // The second signature is that of an archive with no entries.
  if (starts_with(b, "PK\x03\x04"sv) || starts_with(b, "PK\x05\x06"sv)) {
    return cursor::is_hyprcursor(b) ? Format::Hyprcursor : Format::Zip;
  }
  if (starts_with(b, "\x1f\x8b\x08"sv)) return Format::Gzip;
  // The literal is split because "7" is a hex digit and would be read as part of the \xfd escape.
  if (starts_with(b,
                  "\xfd"
                  "7zXZ\x00"sv))
    return Format::Xz;
  if (n >= 4 && starts_with(b, "BZh"sv) && b[3] >= '1' && b[3] <= '9') return Format::Bzip2;
  // A tar begins with a member's name, so its mark is further in and needs at least 262 bytes.
  if (at(b, 257, "ustar"sv)) return Format::Tar;
  return std::nullopt;
}

}  // namespace diff::content
