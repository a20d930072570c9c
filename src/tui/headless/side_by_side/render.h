// The side-by-side text layout: the before side on the left, the after side
// on the right, lines that belong together on one row, long lines wrapped
// inside their column. It declines when the columns would be too narrow or,
// in the automatic layout, when too many lines would wrap.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/actions/diff_session_data.h"
#include "tui/headless/alignment/node_lines.h"
#include "tui/headless/layout.h"
#include "tui/headless/painted_ranges.h"
#include "tui/headless/shown_tree.h"
#include "tui/headless/side_lines.h"
#include "tui/osc1717.h"

namespace tui::headless::side_by_side {

// One column.
struct Half {
  // Per line, the 0-based row on the other side a moved line went to.
  std::vector<std::optional<std::size_t>> move_targets;
  std::string_view prefix;  // "" on the left, " " on the right
  std::optional<osc1717::SectionRecords> records;
  std::size_t gutter_digits = 1;
  std::size_t code_width = 0;
  SideLines lines;
  std::string_view arrow;  // "→" on the left, "←" on the right
  bool pad = false;        // the left column pads every cell to its width

  // The column's code width less the move tag and a space, at least 1.
  std::size_t line_code_width(std::size_t line) const;
  // The cell rows of a line, one per wrapped row.
  std::vector<std::string> rows(std::size_t line, bool color) const;
  std::string move_tag(std::size_t line) const;
};

// Appends `text`, greyed with colour.
void push_chrome(std::string& out, std::string_view text, bool color);

// The whole output, or nothing to ask for the stacked layout. `data`'s
// range lists are already filtered by the render options; the patches are
// tried in order, the annotation's first. `originals` as for the summary.
std::optional<std::string> render(const actions::DiffSessionData& data, bool color,
                                  std::size_t context, const osc1717::Annotation* annotation,
                                  const osc1717::Patch* line_patch,
                                  const alignment::NodeLines* node_lines,
                                  const LayoutRequest& request,
                                  const OriginalTexts* originals = nullptr, ParsedSides parsed = {});

}  // namespace tui::headless::side_by_side
