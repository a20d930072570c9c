// The coarse brightness layout of a picture, to tell a redrawn picture from
// a replaced one.
#pragma once

#include <vector>

#include "diff/picture/rgba.h"

namespace diff::picture {

// Mean brightness (blended over white) of up to 16 x 16 cells, row by row.
std::vector<float> layout(const Rgba& picture);

// Two flat layouts are kept; a flat one against a structured one is not;
// otherwise the correlation, either sign, must reach 0.6.
bool layout_kept(const std::vector<float>& before, const std::vector<float>& after);

}  // namespace diff::picture
