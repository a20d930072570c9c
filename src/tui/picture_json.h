// The JSON form of a picture comparison: the document's "picture" key and
// the picture kind of "content".
#pragma once

#include <nlohmann/json.hpp>

#include "diff/picture/comparison.h"

namespace tui::picture_json {

// "before", "after" (an info or null) and "comparison", in that order;
// appended to `out` so that a caller can put a tag first.
void add_keys(nlohmann::ordered_json& out, const diff::picture::PictureDiff& diff);

nlohmann::ordered_json to_json(const diff::picture::PictureDiff& diff);

}  // namespace tui::picture_json
