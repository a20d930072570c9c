// The markup of an SVG pair, offered as a text view beside its pictures.
#pragma once

#include <optional>
#include <string_view>

#include "tui/components/picture_viewer/markup.h"

namespace tui::components::content_viewer {

// Only when every non-empty side is a self-contained SVG in UTF-8 whose
// "<svg" lies within its first 4 KiB; an empty side gives an empty text.
std::optional<picture_viewer::Markup> svg_text_view(std::string_view before_name, std::string_view after_name,
                                                     std::string_view before, std::string_view after);

}  // namespace tui::components::content_viewer
