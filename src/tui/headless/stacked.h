// The stacked text layout: an optional summary line, then the whole before
// side under its header, then the whole after side. Only changed lines and
// their context are shown; the rest collapses into gap rows.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diff/text/range_match.h"
#include "tui/actions/diff_session_data.h"
#include "tui/headless/painted_ranges.h"
#include "tui/headless/shown_tree.h"
#include "tui/headless/side_lines.h"
#include "tui/osc1717.h"

namespace tui::headless {

struct GapRow {
  std::size_t hidden = 0;
};
struct ReferenceRow {
  std::size_t line = 0;  // 0-based
};
struct MoveNoteRow {
  std::string text;
};
struct CodeRow {
  std::size_t line = 0;  // 0-based
};
struct SeparatorRow {};

struct StackedRow {
  std::variant<GapRow, ReferenceRow, MoveNoteRow, CodeRow, SeparatorRow> row;
  // Printed right before the row.
  std::optional<std::string> record;
};

// `data`'s range lists already filtered by the render options. With an
// annotation each section and row carries its records, and the lines the
// annotation's patch changes count as changed.
// `parsed`: the diff's trees, used for reference lines where they match.
std::string render_annotated_text_diff(const actions::DiffSessionData& data, bool color,
                                       std::size_t context,
                                       const osc1717::Annotation* annotation = nullptr,
                                       const OriginalTexts* originals = nullptr,
                                       ParsedSides parsed = {});

// One side's rows, as printed.
std::string render_side(std::string_view text,
                        std::span<const diff::text::render_options::RangeMatch> ranges,
                        bool is_before, bool color, std::string_view path, std::size_t context,
                        const osc1717::SectionRecords* records = nullptr,
                        const std::optional<ParsedSide>& known = std::nullopt,
                        std::string_view read = {});

// `text` as the summary line: bold in colour, then two line feeds.
std::string summary_line(std::string_view text, bool color);

// The summary line and two line feeds, or nothing; judged as `summary_kind`.
std::optional<std::string> summary_header(const actions::DiffSessionData& data, bool color,
                                          const OriginalTexts* originals = nullptr);

// Lines within `context` of an interesting line; never overflows.
std::vector<bool> keep_around(const std::vector<bool>& interesting, std::size_t context);

// Three characters: moved, the change, a space.
std::string markers(const LineFlags& flags, bool color);

// A row of the layout's frame, greyed with colour.
void push_chrome_row(std::string& out, std::string_view text, bool color);

// "Moved to lines 20-22, 30" and its kin for the moved run [first, last]:
// the rows its moves really went to (or came from), a few ranges at most.
// Nothing when those rows are only the run's own line numbers or the rows
// its lines stand beside on the other side: a token displaced along its
// own row, which such a note would not tell the reader.
std::optional<std::string> move_note(std::span<const diff::text::render_options::RangeMatch> ranges,
                                     bool is_before, std::size_t first, std::size_t last);

// The notes of one side's moved runs, asked for in line order: each move is
// taken up once and dropped once its source lies behind, so a side with many
// moved runs is not scanned whole for each.
class MoveNotes {
 public:
  MoveNotes(std::span<const diff::text::render_options::RangeMatch> ranges, bool is_before);
  // As `move_note`; `first` must exceed the `last` of the run asked before.
  std::optional<std::string> note(std::size_t first, std::size_t last);

 private:
  std::vector<const diff::text::render_options::RangeMatch*> moves_;  // by source start line
  // (source row, destination row) of the in-place entries, sorted.
  std::vector<std::pair<std::size_t, std::size_t>> beside_;
  std::size_t next_ = 0;
  std::vector<const diff::text::render_options::RangeMatch*> open_;
  bool is_before_;
};

}  // namespace tui::headless
