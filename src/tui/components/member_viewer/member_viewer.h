// A pair of containers shown member by member: the aligned rows on the
// left, the selected member's view on the right, nested containers opened
// level by level.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "common/term/geometry.h"
#include "common/term/graphics_picker.h"
#include "diff/content/container.h"
#include "diff/content/container/member_diff.h"
#include "diff/content/decode.h"
#include "diff/content/family.h"
#include "diff/content/verdict.h"
#include "tui/components/picture_viewer/composites.h"
#include "tui/components/picture_viewer/picture_viewer.h"
#include "tui/components/text_pair_view/text_pair_view.h"

namespace tui::components::content_viewer {
class ContentViewer;
}

namespace tui::components::member_viewer {

using diff::content::ContainerPtr;
using diff::content::container::Aligned;
using diff::content::container::ContainerDiff;
using diff::content::container::MemberDiff;
using picture_viewer::PictureViewer;
using picture_viewer::Rgb;
using text_pair_view::TextPairView;

// A text member to show in the code panels; the viewer core takes it.
struct OpenRequest {
  std::string key;
  std::string before;
  std::string after;
  friend bool operator==(const OpenRequest&, const OpenRequest&) = default;
};

struct Message {
  std::string text;
};
// A member that is itself a container: its two sides' bytes.
struct Nested {
  std::string before;
  std::string after;
};
using MemberView = std::variant<PictureViewer, TextPairView, Message, Nested>;

class MemberViewer {
 public:
  MemberViewer(std::string before_title, std::string after_title, ContainerDiff diff, std::vector<Aligned> rows,
               ContainerPtr before, ContainerPtr after, term::graphics::Picker picker,
               diff::content::Family family);
  MemberViewer(MemberViewer&&) noexcept;
  MemberViewer& operator=(MemberViewer&&) noexcept;
  ~MemberViewer();

  // The rows on show: all of them, or only those not unchanged.
  std::vector<const Aligned*> visible() const;
  // The selected member's name; none on the whole-container row.
  std::optional<std::string> selected_key() const;
  // Selects the member of that name (showing all rows when only that finds
  // it), or the whole-container row without a key.
  void select(std::optional<std::string_view> key);
  void ensure_view();
  bool handle_key(const term::KeyEvent& key);
  std::string status() const;
  // "{} changed, {} added, {} removed, {} unchanged" over all rows.
  std::string counts() const;
  void set_picker(term::graphics::Picker picker);
  void draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour);

  // The deepest member viewer of the nested chain: this one when none is
  // open, or when the innermost nested viewer shows pictures.
  MemberViewer& innermost_member();
  // The picture viewer on show at the end of the nested chain, if any.
  PictureViewer* shown_picture();
  // The name of a row: its after member's, else its before member's.
  std::string row_name(const Aligned& row) const;

  std::string before_title;
  std::string after_title;
  ContainerDiff diff;
  std::vector<Aligned> rows;
  term::graphics::Picker picker;
  std::optional<OpenRequest> open_request;
  std::optional<MemberView> view;
  ContainerPtr before;
  ContainerPtr after;
  std::size_t selected = 0;
  std::unique_ptr<content_viewer::ContentViewer> nested;
  bool show_all = false;
  bool grid = false;
  diff::content::Family family;

 private:
  void build_member_view();
  bool handle_own_key(const term::KeyEvent& key);
  void draw_list(term::Buffer& buffer, term::Rect area) const;
  void draw_view(term::Buffer& buffer, term::Rect area, Rgb mark_colour);
  std::string member_status(const std::string& key) const;
};

// The verdict of the changed member `key`: none when it is not changed.
std::optional<diff::content::Verdict> member_verdict(std::span<const MemberDiff> diffs, std::string_view key);

// The last component of a name read as a path; the whole name when that
// is not an ordinary name.
std::string short_name(std::string_view name);

}  // namespace tui::components::member_viewer
