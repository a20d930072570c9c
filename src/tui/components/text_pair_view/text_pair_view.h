// The diff of two in-memory texts in one scrollable pane: the stacked
// before/after text that headless mode prints, in colour, wrapped to the
// pane. Used for text members of containers and for picture markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "common/term/geometry.h"
#include "tui/components/text_pair_view/sgr_line.h"

namespace tui::components::text_pair_view {

// Texts larger than this are diffed by lines: a syntax diff of them would
// keep the viewer waiting too long.
inline constexpr std::size_t kMaxSyntaxBytes = 4 * 1024 * 1024;

class TextPairView {
 public:
  // `name` picks the language and stands for both paths. Blocks while the
  // syntax diff runs on its own threads.
  static TextPairView create(std::string name, std::string before, std::string after);
  // A view of a diff text made elsewhere.
  TextPairView(std::string label, std::string_view diff_text, std::string before, std::string after);

  // J/K and PgDn/PgUp once the view has been drawn.
  bool handle_key(const term::KeyEvent& key);
  // A bordered block, titled unless `title` is empty.
  void draw(term::Buffer& buffer, term::Rect area, std::string_view title);
  std::string status() const;

  const std::string& label() const { return label_; }
  const std::string& before_text() const { return before_; }
  const std::string& after_text() const { return after_; }
  const std::vector<PieceLine>& lines() const { return lines_; }
  std::size_t top() const { return top_; }
  // Wrapped rows of the last layout; none before the first draw.
  std::size_t row_count() const { return layout_ ? layout_->rows.size() : 0; }

 private:
  struct Layout {
    std::uint16_t width = 0;
    std::vector<PieceLine> rows;
    std::vector<std::size_t> change_rows;  // ascending
  };
  void lay_out(std::uint16_t width);

  std::vector<PieceLine> lines_;
  std::string label_;
  std::string before_;
  std::string after_;
  std::optional<Layout> layout_;
  std::size_t top_ = 0;
  std::size_t height_ = 1;
};

}  // namespace tui::components::text_pair_view
