// Which members of two containers correspond.
#pragma once

#include <vector>

#include "diff/content/container.h"
#include "diff/content/container/member_diff.h"

namespace diff::content::container {

// By name, following the after side's order with each removed member
// placed after the nearest earlier before member that still exists; two
// ordered containers of different lengths by their hash sequences. An
// absent side has no members.
std::vector<Aligned> align(const Container* before, const Container* after);

}  // namespace diff::content::container
