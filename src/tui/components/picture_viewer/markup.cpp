/*
 * Builds the text diff view from the stored texts on first use and hands out that same view
 * afterwards.
 */
#include "tui/components/picture_viewer/markup.h"

namespace tui::components::picture_viewer {

Markup::Markup(std::string label, std::string before, std::string after)
    : label_(std::move(label)), texts_(std::pair{std::move(before), std::move(after)}) {}

text_pair_view::TextPairView& Markup::view() {
  if (!view_) {
    auto [before, after] = std::move(*texts_);
    // Moving the pair out leaves the optional engaged, so it takes this reset for texts() to
    // report nothing.
    texts_.reset();
    view_ = std::make_unique<text_pair_view::TextPairView>(
        text_pair_view::TextPairView::create(label_, std::move(before), std::move(after)));
  }
  return *view_;
}

}  // namespace tui::components::picture_viewer
