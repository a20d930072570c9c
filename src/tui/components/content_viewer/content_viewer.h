// What the viewer shows for a pair that is not code: a pair of pictures,
// or a pair of containers member by member.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/error.h"
#include "common/term/buffer.h"
#include "common/term/event.h"
#include "common/term/geometry.h"
#include "common/term/graphics_picker.h"
#include "tui/components/member_viewer/member_viewer.h"
#include "tui/components/picture_viewer/picture_viewer.h"

namespace tui::components::content_viewer {

using member_viewer::MemberViewer;
using picture_viewer::PictureViewer;
using picture_viewer::Rgb;

class ContentViewer {
 public:
  // Nothing when the pair is not content or does not decode; an error only
  // for an internal failure while decoding.
  static common::Result<std::optional<ContentViewer>> from_bytes(std::pair<std::string, std::string> titles,
                                                                 std::string_view before, std::string_view after,
                                                                 term::graphics::Picker picker);

  // 'b' flips the half-blocks switch; other keys go to the viewer.
  bool handle_key(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour);
  std::string status() const;
  void set_picker(term::graphics::Picker picker);
  // Whether the picture on show is playing, so every frame must be drawn.
  bool playing();

  PictureViewer* pictures() { return std::get_if<PictureViewer>(&value); }
  MemberViewer* members() { return std::get_if<MemberViewer>(&value); }

  std::variant<PictureViewer, MemberViewer> value;
};

// A picture viewer's new picker, as it would have been built with it.
void give_picker(PictureViewer& viewer, term::graphics::Picker picker);

}  // namespace tui::components::content_viewer
