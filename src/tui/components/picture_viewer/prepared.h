// A pane ready for the terminal: its caption and its picture prepared with
// a picker, fitted to whatever rectangle it is drawn into.
#pragma once

#include <optional>
#include <string>

#include "common/term/graphics_picture.h"

namespace tui::components::picture_viewer {

struct PreparedPane {
  std::string caption;
  std::optional<term::graphics::Picture> picture;
};

}  // namespace tui::components::picture_viewer
