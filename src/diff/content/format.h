// What a file holds, told from its leading bytes alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diff::content {

// The raster kinds of the picture decoders, in their order.
enum class RasterKind : std::uint8_t {
  Png,
  Jpeg,
  Gif,
  WebP,
  Pnm,
  Tiff,
  Tga,
  Dds,
  Bmp,
  Ico,
  Hdr,
  OpenExr,
  Farbfeld,
  Avif,
  Qoi,
  Pcx,
};

// One byte: the raster kinds take 0 to 15, the other formats follow.
class Format {
 public:
  enum Kind : std::uint8_t {
    Zip = 16,
    Tar,
    Gzip,
    Xz,
    Bzip2,
    Cur,
    Ani,
    Xcursor,
    Hyprcursor,
    Sfnt,
    Woff,
    Woff2,
    Eot,
    Mo,
    Qm,
    Pdf,
    Svg,
  };

  constexpr Format(Kind kind) : value_(kind) {}  // NOLINT: a format is its kind
  static constexpr Format picture(RasterKind raster) {
    return Format(static_cast<std::uint8_t>(raster));
  }

  constexpr bool is_picture_kind() const { return value_ < Zip; }
  constexpr RasterKind raster() const { return static_cast<RasterKind>(value_); }
  constexpr std::uint8_t value() const { return value_; }
  friend constexpr bool operator==(Format, Format) = default;

  // "PNG", "ZIP", "TAR", "GZIP", ...
  std::string name() const;

 private:
  constexpr explicit Format(std::uint8_t value) : value_(value) {}
  std::uint8_t value_;
};

// Never fails; nothing for bytes of no known format.
std::optional<Format> sniff(std::string_view bytes);

}  // namespace diff::content
