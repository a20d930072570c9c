// The markup of an SVG pair, shown as a text diff on demand.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tui/components/text_pair_view/text_pair_view.h"

namespace tui::components::picture_viewer {

class Markup {
 public:
  // `label` names the pair for the text diff and picks its language.
  Markup(std::string label, std::string before, std::string after);

  const std::string& label() const { return label_; }
  // The two texts until the view is built, then nothing.
  const std::optional<std::pair<std::string, std::string>>& texts() const { return texts_; }
  // The view once built, else nothing.
  const text_pair_view::TextPairView* built_view() const { return view_.get(); }

  // The text pair view, built from the texts on the first call: that runs
  // the syntax diff, so it waits for the user to ask.
  text_pair_view::TextPairView& view();

 private:
  std::string label_;
  std::optional<std::pair<std::string, std::string>> texts_;
  std::unique_ptr<text_pair_view::TextPairView> view_;
};

}  // namespace tui::components::picture_viewer
