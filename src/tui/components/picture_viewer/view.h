// The ways a picture pair can be shown, in the order 't' steps through them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tui::components::picture_viewer {

enum class View : std::uint8_t { SideBySide, ChangedAreas, Difference, Blend, Swipe, Text };

// "side by side", "changed areas", "difference", "blend", "swipe", "text".
std::string_view view_name(View view);

// The view after `view`; text follows swipe only when there is markup.
View next_view(View view, bool has_markup);

}  // namespace tui::components::picture_viewer
