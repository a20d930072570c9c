// How two text members differ: line counts, whitespace-only classes and
// whether the words survived.
#pragma once

#include <string_view>

#include "diff/content/container/member_diff.h"

namespace diff::content::container {

// The line alignment gives up past this many edits and counts every line.
inline constexpr std::size_t kTextEditLimit = 10000;

// Changed lines a listed detail keeps, and the bytes it keeps of each.
inline constexpr std::size_t kListedLines = 10;
inline constexpr std::size_t kListedLineBytes = 160;

TextDetail text_detail(std::string_view before, std::string_view after,
                       Lines lines = Lines::Counted);

}  // namespace diff::content::container
