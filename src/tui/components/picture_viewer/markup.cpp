#include "tui/components/picture_viewer/markup.h"

namespace tui::components::text_pair_view {
// Stands in until the text pair view exists; never constructed.
class TextPairView {};
}  // namespace tui::components::text_pair_view

namespace tui::components::picture_viewer {

Markup::Markup(std::string label, std::string before, std::string after)
    : label_(std::move(label)), texts_(std::pair{std::move(before), std::move(after)}) {}
Markup::Markup(Markup&&) noexcept = default;
Markup& Markup::operator=(Markup&&) noexcept = default;
Markup::~Markup() = default;

// TODO(text view): build the text pair view here once it exists; until then
// the text view has nothing to show.
text_pair_view::TextPairView* Markup::view() { return view_.get(); }

}  // namespace tui::components::picture_viewer
