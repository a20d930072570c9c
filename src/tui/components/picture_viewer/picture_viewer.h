// One compared pair of pictures in the interactive viewer: stills or
// animations, either side possibly absent, in six views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "common/term/graphics_picker.h"
#include "diff/picture/comparison.h"
#include "diff/picture/decoded.h"
#include "diff/picture/frames.h"
#include "tui/components/picture_viewer/clock.h"
#include "tui/components/picture_viewer/composites.h"
#include "tui/components/picture_viewer/markup.h"
#include "tui/components/picture_viewer/prepared.h"
#include "tui/components/picture_viewer/timeline.h"
#include "tui/components/picture_viewer/view.h"
#include "tui/components/picture_viewer/zoom.h"

namespace tui::components::picture_viewer {

// What the drawn panes were made from; equal keys give equal panes.
struct Built {
  std::size_t moment = 0;  // as stored, unclamped
  std::uint32_t line_width = 1;
  std::uint16_t divider = 50;
  Zoom zoom;
  Rgb mark_colour{};
  View mode = View::SideBySide;
  bool half_blocks = false;
  friend bool operator==(const Built&, const Built&) = default;
};

class PictureViewer {
 public:
  static PictureViewer from_decoded(std::string before_title, std::string after_title,
                                    std::optional<diff::picture::Decoded> before,
                                    std::optional<diff::picture::Decoded> after, term::graphics::Picker picker,
                                    std::optional<Markup> markup);

  // Whether the key was used; modifiers are not looked at.
  bool handle_key(const term::KeyEvent& key);
  bool handle_key(const term::KeyEvent& key, Clock::time_point now);

  // Advances the clock, then draws the panes into `area`.
  void draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour);
  void draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour, Clock::time_point now);

  // The viewer core's status line, and two of its pieces.
  std::string status() const;
  std::string frame_status() const;
  std::string drawing_status() const;

  // While playing, every frame should be redrawn for the clock to move.
  bool playing() const { return playback.playing_since.has_value(); }

  // The panes of the view the key describes.
  std::vector<Pane> composites(const Built& key) const;

  // Moves the timeline on by the time passed since it last moved.
  void advance_clock(Clock::time_point now);

  std::size_t frame_count_before() const { return before_frames ? before_frames->count() : 0; }
  std::size_t frame_count_after() const { return after_frames ? after_frames->count() : 0; }
  // The moment shown, clamped to the timeline.
  const Moment& moment() const;

  std::string before_title;
  std::string after_title;
  std::vector<Moment> moments;
  term::graphics::Picker picker;
  diff::picture::PictureDiff diff;
  std::optional<Markup> markup;
  std::optional<std::pair<Built, std::vector<PreparedPane>>> built;
  std::optional<diff::picture::Frames> before_frames;
  std::optional<diff::picture::Frames> after_frames;
  Playback playback;  // the moment shown and, while playing, since when
  std::uint16_t divider = 50;
  Zoom zoom;
  View mode = View::SideBySide;

 private:
  // The layout's pane rectangles for the current view.
  std::vector<term::Rect> pane_areas(term::Rect area) const;
  Built key_for(term::Rect first_pane, Rgb mark_colour) const;
};

}  // namespace tui::components::picture_viewer
