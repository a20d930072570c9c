// A pane ready for the terminal: its caption and its picture prepared with
// a picker, fitted to whatever rectangle it is drawn into.
#pragma once

#include <optional>
#include <string>

#include "common/term/buffer.h"
#include "common/term/graphics_picker.h"
#include "diff/picture/rgba.h"

namespace tui::components::picture_viewer {

class PreparedPicture {
 public:
  // `picture` is opaque: already laid over the backdrop.
  PreparedPicture(diff::picture::Rgba picture, term::graphics::Picker picker);

  // Scaled to fit `area`, keeping the aspect ratio.
  void draw(term::Buffer& buffer, term::Rect area);

  const diff::picture::Rgba& picture() const { return picture_; }

 private:
  diff::picture::Rgba picture_;
  term::graphics::Picker picker_;
  // The last fit, kept while the rectangle's size holds.
  std::optional<std::pair<term::Size, diff::picture::Rgba>> fitted_;
};

struct PreparedPane {
  std::string caption;
  std::optional<PreparedPicture> picture;
};

}  // namespace tui::components::picture_viewer
