// The two painted range lists of a compared pair.
#pragma once

#include <vector>

#include "diff/text/range_match.h"

namespace diff::text {

struct TextDiff {
  std::vector<render_options::RangeMatch> before;  // sources in the before text
  std::vector<render_options::RangeMatch> after;   // sources in the after text

  friend bool operator==(const TextDiff&, const TextDiff&) = default;
};

}  // namespace diff::text
