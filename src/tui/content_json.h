// The JSON form of a content comparison, the document's "content" key.
#pragma once

#include <nlohmann/json.hpp>

#include "diff/content/content_diff.h"

namespace tui::content_json {

nlohmann::ordered_json to_json(const diff::content::ContentDiff& diff);

}  // namespace tui::content_json
