#include "diff/picture/info.h"

namespace diff::picture {

std::string_view color_name(ColorType type) {
  switch (type) {
    case ColorType::L8: return "L8";
    case ColorType::La8: return "LA8";
    case ColorType::Rgb8: return "RGB8";
    case ColorType::Rgba8: return "RGBA8";
    case ColorType::L16: return "L16";
    case ColorType::La16: return "LA16";
    case ColorType::Rgb16: return "RGB16";
    case ColorType::Rgba16: return "RGBA16";
    case ColorType::Rgb32F: return "RGB32F";
    case ColorType::Rgba32F: return "RGBA32F";
  }
  return "RGBA8";
}

ColorType color_type(unsigned channels, unsigned bits, bool floating) {
  const bool alpha = channels == 2 || channels >= 4;
  if (floating) return alpha ? ColorType::Rgba32F : ColorType::Rgb32F;
  const bool wide = bits > 8;
  switch (channels) {
    case 1: return wide ? ColorType::L16 : ColorType::L8;
    case 2: return wide ? ColorType::La16 : ColorType::La8;
    case 3: return wide ? ColorType::Rgb16 : ColorType::Rgb8;
    default: return wide ? ColorType::Rgba16 : ColorType::Rgba8;
  }
}

}  // namespace diff::picture
