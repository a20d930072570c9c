// What a still decoder yields: the pixels and the colour type it read.
#pragma once

#include "diff/picture/info.h"
#include "diff/picture/rgba.h"

namespace diff::picture {

struct Still {
  Rgba picture;
  ColorType color = ColorType::Rgba8;
};

}  // namespace diff::picture
