/*
 * Draws a picture as half blocks, scaled up or down to fit an area with its proportions kept. The
 * scaled copy is cached with the size it was made for, so redrawing at that size skips the
 * resampling.
 */
#include "tui/components/picture_viewer/prepared.h"

#include <algorithm>

#include "common/term/half_blocks.h"
#include "tui/components/picture_viewer/stretch.h"

namespace tui::components::picture_viewer {

namespace dp = diff::picture;

PreparedPicture::PreparedPicture(dp::Rgba picture, term::graphics::Picker picker)
    : picture_(std::move(picture)), picker_(std::move(picker)) {}

void PreparedPicture::draw(term::Buffer& buffer, term::Rect area) {
  if (area.empty() || picture_.width == 0 || picture_.height == 0) return;
  const term::Size size{area.width, area.height};
  // Only the size is compared, so an area that merely moves reuses the copy.
  if (!fitted_ || fitted_->first != size) {
    // A half block is one pixel wide and two high, about square on screen.
    const double scale = std::min(static_cast<double>(area.width) / picture_.width,
                                  2.0 * area.height / picture_.height);
    // Truncation can give 0 for a very thin picture: 1000x1 in a 10x10 area scales by 0.01, and
    // the height is raised to 1.
    const auto w = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(picture_.width * scale), 1, area.width);
    const auto h =
        std::clamp<std::uint32_t>(static_cast<std::uint32_t>(picture_.height * scale), 1, 2u * area.height);
    fitted_.emplace(size, stretched(picture_, w, h));
  }
  const dp::Rgba& fitted = fitted_->second;
  term::graphics::draw_half_blocks({fitted.width, fitted.height, fitted.pixels}, area, buffer, picker_.background);
}

}  // namespace tui::components::picture_viewer
