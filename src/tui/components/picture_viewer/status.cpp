/*
 * Composes the status line from pieces: both sides' formats, the outcome of the comparison, the
 * frame position, the view, the zoom and the way of drawing. Optional pieces bring their own
 * leading separator and are empty when they do not apply, so the line can simply join them.
 */
#include <type_traits>

#include <fmt/format.h>

#include "tui/components/picture_viewer/half_blocks_only.h"
#include "tui/components/picture_viewer/picture_viewer.h"

namespace tui::components::picture_viewer {

namespace dp = diff::picture;

namespace {

std::string side(const std::optional<dp::PictureInfo>& info) {
  if (!info) return "nothing";
  return fmt::format("{} {}x{} {}", info->format, info->width, info->height, info->color);
}

std::string summary(const dp::PictureDiff& diff) {
  return std::visit(
      [&](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, dp::OneSided>) {
          return diff.before ? "deleted" : "added";
        } else if constexpr (std::is_same_v<T, dp::Pixels>) {
          // No regions is taken as no change, before any percentage is worked out.
          if (c.regions.empty()) return "no pixel changed";
          // The total is raised to at least 1 to avoid dividing by zero; 1 changed pixel of 8
          // gives 12.50%.
          const double percent =
              static_cast<double>(c.changed_pixels) * 100.0 / static_cast<double>(std::max<std::uint64_t>(c.total_pixels, 1));
          return fmt::format("{:.2f}% of pixels changed, in {} region{}", percent, c.regions.size(),
                             c.regions.size() == 1 ? "" : "s");
        } else if constexpr (std::is_same_v<T, dp::Resized>) {
          return "resized";
        } else {
          // The remaining alternative is the frame comparison; a new alternative in the variant
          // would land here too.
          const std::string counts = dp::FrameCounts::of(c).describe();
          return c.retimed ? fmt::format("{}, retimed", counts) : counts;
        }
      },
      diff.comparison);
}

std::string frame_piece(std::optional<std::size_t> index, std::size_t count) {
  if (!index) return "-";
  return fmt::format("{}/{}", *index + 1, count);
}

}  // namespace

std::string PictureViewer::status() const {
  // A text view that has been built supplies the whole line; until then the picture line below is
  // used.
  if (mode == View::Text && markup && markup->built_view()) return markup->built_view()->status();
  // Each level doubles the magnification, so level 2 reads "4x".
  const std::string zoom_piece =
      zoom.level > 0 ? fmt::format(" · zoom {}x (+/-, HJKL pan)", 1u << zoom.level) : std::string(" · +: zoom");
  return fmt::format("{} -> {} · {}{} · view: {} (t){}{}", side(diff.before), side(diff.after), summary(diff),
                     frame_status(), view_name(mode), zoom_piece, drawing_status());
}

std::string PictureViewer::frame_status() const {
  if (moments.size() < 2) return "";
  // Uses the clamped moment, so a stored index past the end shows the last one.
  const Moment& m = moment();
  return fmt::format(" · frame {} -> {}{} ({})", frame_piece(m.before, frame_count_before()),
                     frame_piece(m.after, frame_count_after()), m.label.empty() ? "" : ", " + m.label,
                     playing() ? "space pauses" : ",/. step, space plays");
}

std::string PictureViewer::drawing_status() const {
  // The switch is checked first because it overrides whatever protocol the picker has.
  if (HALF_BLOCKS_ONLY.load()) return " · half blocks (b: pixels)";
  if (picker.protocol == term::graphics::Protocol::HalfBlocks) return "";
  return fmt::format(" · {} (b: half blocks)", term::graphics::protocol_name(picker.protocol));
}

}  // namespace tui::components::picture_viewer
