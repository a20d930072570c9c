/*
 * Gives each view its display name and its successor, in a cycle that follows the enum order and
 * passes over the text view when there is no markup.
 */
#include "tui/components/picture_viewer/view.h"

namespace tui::components::picture_viewer {

std::string_view view_name(View view) {
  switch (view) {
    case View::SideBySide: return "side by side";
    case View::ChangedAreas: return "changed areas";
    case View::Difference: return "difference";
    case View::Blend: return "blend";
    case View::Swipe: return "swipe";
    case View::Text: return "text";
  }
  return "side by side";
}

View next_view(View view, bool has_markup) {
  switch (view) {
    case View::SideBySide: return View::ChangedAreas;
    case View::ChangedAreas: return View::Difference;
    case View::Difference: return View::Blend;
    case View::Blend: return View::Swipe;
    case View::Swipe: return has_markup ? View::Text : View::SideBySide;
    // Does not look at has_markup, so a text view can be left even after the markup is gone.
    case View::Text: return View::SideBySide;
  }
  return View::SideBySide;
}

}  // namespace tui::components::picture_viewer
