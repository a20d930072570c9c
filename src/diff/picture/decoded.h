// One decoded picture: its summary and its pixels.
#pragma once

#include "diff/picture/frames.h"
#include "diff/picture/info.h"

namespace diff::picture {

struct Decoded {
  PictureInfo info;
  Frames frames;
};

}  // namespace diff::picture
